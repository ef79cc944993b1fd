// The bundle as hosts discover it: its class, its ports and what it needs, and the parameter
// ports agreeing with what the plug-in itself says through its binary interface.
#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include "host/host_object.h"
#include "host/plugin_library.h"
#include "lilv_host.h"

namespace lv2test {
namespace {

// A null node reads as an empty string, so a value the bundle lacks fails its comparison instead
// of building a std::string from a null pointer.
std::string Text(const LilvNode* node) {
    return node ? lilv_node_as_string(node) : "";
}

TEST(BundleTest, AMidiPluginWithUridMapTheOnlyRequiredFeature) {
    LilvHost host;
    ASSERT_NE(host.plugin(), nullptr) << "LV2_PATH=" << (getenv("LV2_PATH") ? getenv("LV2_PATH") : "");
    const LilvPlugin* p = host.plugin();
    EXPECT_EQ(Text(lilv_plugin_class_get_label(lilv_plugin_get_class(p))), "MIDI Plugin");
    // The name comes as a new node that the caller frees; the class and its label above stay
    // lilv's own.
    LilvNode* name = lilv_plugin_get_name(p);
    EXPECT_EQ(Text(name), "Vornex X-Y controller");
    lilv_node_free(name);

    LilvNodes* required = lilv_plugin_get_required_features(p);
    // With the size asserted to be one, the first entry is the whole collection. The entry belongs
    // to the collection, so it is read before the free.
    ASSERT_EQ(lilv_nodes_size(required), 1u);
    EXPECT_EQ(Text(lilv_nodes_get(required, lilv_nodes_begin(required))), LV2_URID__map);
    lilv_nodes_free(required);

    LilvNode* audio = lilv_new_uri(host.world(), LV2_CORE__AudioPort);
    LilvNode* atom = lilv_new_uri(host.world(), LV2_ATOM__AtomPort);
    LilvNode* input = lilv_new_uri(host.world(), LV2_CORE__InputPort);
    LilvNode* control = lilv_new_uri(host.world(), LV2_CORE__ControlPort);
    // Each call counts the ports that have every class listed before the closing null. The 14
    // control inputs and one atom input leave 3 of the 18 ports, which only the total covers.
    EXPECT_EQ(lilv_plugin_get_num_ports_of_class(p, audio, nullptr), 0u);
    EXPECT_EQ(lilv_plugin_get_num_ports_of_class(p, atom, input, nullptr), 1u);
    EXPECT_EQ(lilv_plugin_get_num_ports_of_class(p, control, input, nullptr), 14u);
    EXPECT_EQ(lilv_plugin_get_num_ports(p), 18u);
    lilv_node_free(audio);
    lilv_node_free(atom);
    lilv_node_free(input);
    lilv_node_free(control);
}

TEST(BundleTest, ParameterPortsHaveThePlugInsNamesRangesAndDefaults) {
    LilvHost host;
    ASSERT_NE(host.plugin(), nullptr);
    host::PluginLibrary library;
    ASSERT_TRUE(library.open(std::string(VORNEX_LIB_DIR) + "/vornex_xy.so")) << library.error();
    host::HostObject host_object;
    host::PluginInstance plug = library.create(host_object, 1);
    // Index i serves as port, parameter and table row at once, so the first ten ports must keep
    // the plug-in's parameter order. Names and defaults are compared with the plug-in's answers,
    // the limits with this table: port 8 must say 1024 to 2048.
    const struct {
        float min, max;
    } ranges[10] = {{0, 65536}, {0, 65536}, {0, 65536},  {-128, 128},  {0, 65536},
                    {0, 65536}, {0, 65536}, {-128, 128}, {1024, 2048}, {256, 1024}};
    for (uint32_t i = 0; i < 10; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(host.plugin(), i);
        LilvNode* name = lilv_port_get_name(host.plugin(), port);
        EXPECT_EQ(Text(name), host::readable_name(plug.query_name(0, static_cast<int32_t>(i)))) << i;
        lilv_node_free(name);
        LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
        // The three range nodes are new for each port and freed below, unlike the port itself,
        // which the plugin owns.
        lilv_port_get_range(host.plugin(), port, &def, &min, &max);
        EXPECT_EQ(lilv_node_as_float(def),
                  static_cast<float>(plug.param_value(static_cast<int32_t>(i), 0, 2)))
            << i;
        EXPECT_EQ(lilv_node_as_float(min), ranges[i].min) << i;
        EXPECT_EQ(lilv_node_as_float(max), ranges[i].max) << i;
        lilv_node_free(def);
        lilv_node_free(min);
        lilv_node_free(max);
    }
}

} // namespace
} // namespace lv2test
