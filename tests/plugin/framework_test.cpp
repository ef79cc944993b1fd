// The framework base and the controller from inside the library: live and open lists, the host
// data an instance keeps, hints, the level path and what the editor will read.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "host/host_object.h"
#include "host/memory_stream.h"
#include "plugin/plug_helper.h"
#include "plugin/popup_navigation.h"
#include "plugin/test_plug.h"
#include "plugin/xy_state.h"

namespace {

// Instances made directly through the library's factory, destroyed through slot 0.
struct Instance {
    explicit Instance(host::HostObject& host, intptr_t tag = 1)
        : plug(static_cast<TTestPlug*>(NewXYController(&host, tag))) {}
    ~Instance() {
        if (plug) plug->DestroyPlugin();
    }
    TTestPlug* operator->() const { return plug; }
    TTestPlug* plug;
};

std::vector<TNativeVornexPlug*> Items(const TQuickList& list) {
    std::vector<TNativeVornexPlug*> items;
    for (int32_t i = 0; i < list.Count(); ++i) items.push_back(static_cast<TNativeVornexPlug*>(list[i]));
    return items;
}

TEST(Framework, LiveListInCreationOrder) {
    host::HostObject host;
    const auto before = PlugHelper().FLiveList.Count();
    {
        Instance a(host, 1), b(host, 2), c(host, 3);
        EXPECT_EQ(PlugHelper().FLiveList.Count(), before + 3);
        EXPECT_EQ(Items(PlugHelper().FLiveList), (std::vector<TNativeVornexPlug*>{a.plug, b.plug, c.plug}));
        b.plug->DestroyPlugin();
        b.plug = nullptr;
        EXPECT_EQ(Items(PlugHelper().FLiveList), (std::vector<TNativeVornexPlug*>{a.plug, c.plug}));
    }
    EXPECT_EQ(PlugHelper().FLiveList.Count(), before);
}

// A host that notes, for each request, whether the instance was already in the live list.
class SequenceHost final : public TVornexHost {
public:
    struct Step {
        intptr_t tag;
        int32_t code;
        intptr_t index, value;
        int32_t live;
    };
    std::vector<Step> steps;
    int32_t live_before = 0;

    intptr_t HostDispatch(intptr_t Tag, int32_t Code, intptr_t Index, intptr_t Value) override {
        steps.push_back({Tag, Code, Index, Value, PlugHelper().FLiveList.Count() - live_before});
        return 0;
    }
    void ParamChanged(intptr_t, int32_t, int32_t) override {}
    void HintMessage(intptr_t, const char*) override {}
    void LockState(intptr_t) override {}
    void UnlockState(intptr_t) override {}
    void OutputValue(intptr_t, intptr_t, intptr_t) override {}
};

TEST(Framework, CreationSequence) {
    SequenceHost host;
    host.live_before = PlugHelper().FLiveList.Count();
    TVornexPlug* plug = NewXYController(&host, 77);
    ASSERT_NE(plug, nullptr);
    // 13 comes before the instance is listed, everything after it sees the instance listed.
    const std::vector<std::array<intptr_t, 5>> expected = {
        {77, 13, 0, 0, 0}, {77, 46, 0, 0, 1}, {77, 71, 0, 0, 1}, {77, 29, 0, 0, 1}, {77, 33, 0, 1, 1}};
    std::vector<std::array<intptr_t, 5>> seen;
    for (const auto& s : host.steps) seen.push_back({s.tag, s.code, s.index, s.value, s.live});
    EXPECT_EQ(seen, expected);
    plug->DestroyPlugin();
    EXPECT_EQ(PlugHelper().FLiveList.Count(), host.live_before);
    // Destruction asks nothing of the host.
    EXPECT_EQ(host.steps.size(), expected.size());
}

TEST(Framework, PopupNavigationKeys) {
    using K = TNavKey;
    const struct {
        int32_t code;
        intptr_t amount;
        bool listed;
        K key;
    } cases[] = {
        {0, 1, true, K::Down},    {1, 5, true, K::Down},   {3, -1, true, K::Up},    {7, -9, true, K::Up},
        {0, 0, true, K::None},    {10, 1, true, K::Enter}, {10, 0, true, K::None},  {10, -1, true, K::None},
        {11, 2, true, K::Escape}, {11, -2, true, K::None}, {13, 1, true, K::Up},    {40, 1, true, K::Up},
        {13, -1, true, K::None},  {14, 1, true, K::Down},  {41, 1, true, K::Down},  {41, 0, true, K::None},
        {42, 1, true, K::Left},   {42, -1, true, K::None}, {43, 3, true, K::Right}, {43, -3, true, K::None},
        {2, 1, false, K::None},   {12, 1, false, K::None}, {39, 1, false, K::None}, {44, 1, false, K::None},
        {-1, 1, false, K::None},  {4, -1, false, K::None},
    };
    for (const auto& c : cases) {
        const TNavResult r = PopupNavigationKey(c.code, c.amount);
        EXPECT_EQ(r.Listed, c.listed) << c.code << " " << c.amount;
        EXPECT_EQ(r.Key, c.key) << c.code << " " << c.amount;
    }
}

TEST(Framework, OpenListFollowsTheEditorCommand) {
    host::HostObject host;
    Instance a(host, 1), b(host, 2);
    a->HostCommand(0, 0, 0x1234);
    b->HostCommand(0, 0, 0x5678);
    a->HostCommand(0, 0, 0x1234); // shown twice, listed once
    EXPECT_EQ(Items(PlugHelper().FOpenList), (std::vector<TNativeVornexPlug*>{a.plug, b.plug}));
    a->HostCommand(0, 0, 0);
    EXPECT_EQ(Items(PlugHelper().FOpenList), (std::vector<TNativeVornexPlug*>{b.plug}));
    b.plug->DestroyPlugin(); // an instance destroyed with its editor shown leaves the list
    b.plug = nullptr;
    EXPECT_EQ(PlugHelper().FOpenList.Count(), 0);
}

TEST(Framework, KeepsWhatTheHostHandsOut) {
    host::HostObject host(0x777, "Zweiundvierzig \xC3\xBC");
    Instance a(host);
    EXPECT_EQ(PlugHelper().FHostMainWindow, 0x777u);
    EXPECT_EQ(a->HostText(), u"Zweiundvierzig \u00FC");
    EXPECT_EQ(a->PathManager().HostPointer(), host.path_manager_token());
    EXPECT_EQ(a->SideList(0).Kind(), 0);
    EXPECT_EQ(a->SideList(0).HostCode(), 72);
    EXPECT_EQ(a->SideList(1).HostCode(), 73);
    EXPECT_EQ(a->SideList(0).Owner(), a.plug);
    EXPECT_TRUE(a->SideList(0).Entries().empty());
    EXPECT_TRUE(a->SideList(1).Entries().empty());
    EXPECT_EQ(TRegisteredSideIOList(a.plug, 2).HostCode(), -1);
    a->HostEvent(1, 55);
    a->HostEvent(2, 66);
    EXPECT_EQ(a->EventValue(), 55);
    EXPECT_EQ(a->NameFolder(), u"Vornex X-Y controller\\");
    EXPECT_FALSE(a->PreviewServed());
}

TEST(Framework, HintTextGoesToTheHostAsUtf8) {
    host::HostObject host;
    Instance a(host);
    a->ShowHintText(u"Gr\u00FC\u00DFe ^b^a|x");
    ASSERT_EQ(host.hints().size(), 1u);
    EXPECT_EQ(host.hints()[0], "Gr\xC3\xBC\xC3\x9F"
                               "e ^b^a|x");
    a->ShowParamValueHint(-64, 128);
    EXPECT_EQ(host.hints().back(), "-50%");
}

TEST(Controller, SetLevelTellsTheHostFirst) {
    host::HostObject host;
    Instance a(host, 9);
    a->SetLevel(1, 16384);
    a->SetLevel(0, 65536);
    const auto changes = host.param_changes();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].tag, 9);
    EXPECT_EQ(changes[0].index, 4);
    EXPECT_EQ(changes[0].value, 16384);
    EXPECT_EQ(changes[1].index, 0);
    EXPECT_EQ(a->Param(4), 16384);
    EXPECT_FLOAT_EQ(a->Target(1), 0.25f);
    EXPECT_FLOAT_EQ(a->Target(0), 1.0f);
}

TEST(Controller, CreationSetsEveryDerivedValue) {
    host::HostObject host;
    Instance a(host);
    EXPECT_FLOAT_EQ(a->Target(0), 0.5f);
    EXPECT_FLOAT_EQ(a->Target(1), 0.5f);
    EXPECT_EQ(a->Position(0), 0.0f);
    EXPECT_EQ(a->Velocity(1), 0.0f);
    EXPECT_NEAR(a->MaxStep(), 0.002254, 1e-6);
    EXPECT_EQ(a->Damping(), 0.0f);
    EXPECT_EQ(a->TensionSignOf(0), 0);
    EXPECT_EQ(a->TicksPerQuarter(), 96);
    EXPECT_TRUE(a->EditorClosed());
    EXPECT_EQ(a->SelectedDevice(), -1);
    EXPECT_EQ(a->JoySetting(2), 1);
    EXPECT_NEAR(a->JoySpeedFactor(), 0.1182, 0.0001);
    EXPECT_EQ(a->FInfo, &VornexXYInfo);
}

TEST(Controller, TensionZeroKeepsTheOldStrength) {
    host::HostObject host;
    Instance a(host);
    a->ParamValue(3, 128, 1);
    EXPECT_NEAR(a->TensionStrengthOf(0), 100.0f, 1e-3);
    a->ParamValue(3, 0, 1);
    EXPECT_EQ(a->TensionSignOf(0), 0);
    EXPECT_NEAR(a->TensionStrengthOf(0), 100.0f, 1e-3);
    a->ParamValue(3, -1, 1);
    EXPECT_EQ(a->TensionSignOf(0), -1);
    EXPECT_NEAR(a->TensionStrengthOf(0), 0.0055, 1e-4);
}

TEST(Controller, PointDirtyOnlyWhileTheEditorIsShownAndRedrawn) {
    host::HostObject host;
    Instance a(host);
    a->TickStep();
    EXPECT_FALSE(a->PointDirty());
    a->HostCommand(0, 0, 0x42);
    EXPECT_FALSE(a->EditorClosed());
    a->HostCommand(1, 0, 0x10);
    a->TickStep();
    EXPECT_FALSE(a->PointDirty());
    a->HostCommand(1, 0, 0x0F);
    a->TickStep();
    EXPECT_TRUE(a->PointDirty());
    a->HostCommand(0, 0, 0);
    EXPECT_TRUE(a->EditorClosed());
}

TEST(Controller, LoadedStateKeepsJoystickSettingsAndSkin) {
    host::HostObject host;
    Instance a(host);
    TXYStateBlock block;
    block.SkinName = "Gr\xC3\xBCn";
    block.JoyDevice = 7;
    const int32_t joy[5] = {3, 1, 4, 1, 150};
    std::copy(joy, joy + 5, block.JoySettings);
    for (int i = 0; i < 10; ++i) block.Params[i] = a->Param(i);
    host::MemoryStream stream;
    WriteXYState(stream, block);
    stream.rewind();
    a->SaveLoadState(&stream, 0);
    EXPECT_EQ(a->SkinName(), u"Gr\u00FCn");
    EXPECT_EQ(a->SelectedDevice(), 7);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a->JoySetting(i), joy[i]);
    // The speed wheel only goes to 100: the factor is that of 100, the stored speed stays.
    EXPECT_FLOAT_EQ(a->JoySpeedFactor(), 1.0f);
}

TEST(StateFormat, LongNamesWriteTheirLengthModulo256) {
    for (size_t length : {0u, 7u, 255u, 256u, 300u, 600u}) {
        TXYStateBlock block;
        block.SkinName = std::string(length, 'n');
        block.JoySettings[4] = 42;
        host::MemoryStream stream;
        WriteXYState(stream, block);
        EXPECT_EQ(stream.bytes().size(), 70 + length % 256) << length;
        stream.rewind();
        const TXYStateBlock read = ReadXYState(stream);
        EXPECT_EQ(read.SkinName.size(), length % 256);
        EXPECT_EQ(read.JoyDevice, -1);
        EXPECT_EQ(read.JoySettings[4], 42);
    }
}

} // namespace
