// Writes the bundle's description (manifest.ttl, the plug-in's file and the editor's) from the port table,
// at build time, into the bundle folder given as the one argument.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "lv2/lv2_ports.h"
#include "plugin/plug_info.h"

namespace {

using namespace lv2xy;

// A Turtle string literal.
std::string Quoted(const std::string& text) {
    // Quotes and backslashes get a backslash in front: the text a"b comes out as "a\"b". A bare
    // quote would end the literal early, and a bare backslash would start an escape. Other
    // characters pass unchanged, so the text must hold no line breaks, which a Turtle literal in
    // single double-quotes cannot contain.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Tells a host just enough to find the plug-in and its editor: type, binary and the file with the
// rest. The names in angle brackets are relative, so they resolve against the manifest's own
// folder and all the files must lie side by side. They are written without escaping and must
// already be valid in a URI.
std::string Manifest() {
    std::ostringstream out;
    out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
        << "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n\n"
        << "<" << PluginUri << ">\n"
        << "    a lv2:Plugin , lv2:MIDIPlugin ;\n"
        << "    lv2:binary <" << BinaryName << "> ;\n"
        << "    rdfs:seeAlso <" << DescriptionName << "> .\n\n"
        << "<" << EditorUri << ">\n"
        << "    a ui:X11UI ;\n"
        << "    ui:binary <" << EditorBinaryName << "> ;\n"
        << "    rdfs:seeAlso <" << EditorDescriptionName << "> .\n";
    return out.str();
}

// The editor needs the plug-in instance itself and the host's idle calls, which run its message
// loop; a host that cannot give both shows its own controls instead.
std::string EditorDescription() {
    std::ostringstream out;
    // ui:idleInterface appears in two roles: a feature the host must provide, and an interface the
    // editor hands out. The two named under lv2:extensionData are the ones the editor binary's
    // ExtensionData answers for, so a change there belongs here too.
    out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
        << "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n\n"
        << "<" << EditorUri << ">\n"
        << "    a ui:X11UI ;\n"
        << "    rdfs:label " << Quoted(VornexXYInfo.LongName) << " ;\n"
        << "    lv2:requiredFeature <http://lv2plug.in/ns/ext/instance-access> , ui:idleInterface ;\n"
        << "    lv2:optionalFeature ui:parent , ui:resize , ui:noUserResize ;\n"
        << "    lv2:extensionData ui:idleInterface , ui:showInterface .\n";
    return out.str();
}

// Writes one port as a bracketed blank node and leaves out the separator after it, which
// Description() adds because only it knows whether another port follows.
void WritePort(std::ostream& out, uint32_t index, const PortInfo& port) {
    out << "    [\n";
    switch (port.Kind) {
    case PortKind::ControlIn:
        out << "        a lv2:InputPort , lv2:ControlPort ;\n";
        break;
    case PortKind::ControlOut:
        out << "        a lv2:OutputPort , lv2:ControlPort ;\n";
        break;
    case PortKind::AtomIn:
        // The lv2:control designation marks this as the port for the host's control events, and
        // time:Position asks it to send tempo and transport changes there.
        out << "        a lv2:InputPort , atom:AtomPort ;\n"
            << "        atom:bufferType atom:Sequence ;\n"
            << "        atom:supports time:Position ;\n"
            << "        lv2:designation lv2:control ;\n";
        break;
    case PortKind::AtomOut:
        out << "        a lv2:OutputPort , atom:AtomPort ;\n"
            << "        atom:bufferType atom:Sequence ;\n"
            << "        atom:supports midi:MidiEvent ;\n";
        break;
    }
    // The index is the number the host later passes to ConnectPort, so it must be the port's place
    // in the table. The name ends without a semicolon because an atom port's description stops
    // here.
    out << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << Quoted(port.Symbol) << " ;\n"
        << "        lv2:name " << Quoted(port.Name);
    if (port.Kind == PortKind::ControlIn || port.Kind == PortKind::ControlOut) {
        // The leading semicolon continues the name's line. The channel port, for example, gets
        // default 1, minimum 1, maximum 16 and lv2:integer, while the 14-bit switch gets 0, 0, 1
        // and lv2:toggled.
        out << " ;\n"
            << "        lv2:default " << port.Default << " ;\n"
            << "        lv2:minimum " << port.Min << " ;\n"
            << "        lv2:maximum " << port.Max << " ;\n"
            << "        lv2:portProperty " << (port.Toggled ? "lv2:toggled" : "lv2:integer");
    }
    out << "\n    ]";
}

std::string Description() {
    std::ostringstream out;
    out << "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
        << "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
        << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
        << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
        << "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
        << "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
        << "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
        << "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n"
        << "<" << PluginUri << ">\n"
        << "    a lv2:Plugin , lv2:MIDIPlugin ;\n"
        << "    doap:name " << Quoted(VornexXYInfo.LongName) << " ;\n"
        << "    rdfs:comment "
        << Quoted("A pad whose point glides towards its target at the host's tempo "
                  "and sends its X and Y positions as MIDI controllers.")
        << " ;\n"
        << "    lv2:minorVersion 0 ;\n"
        << "    lv2:microVersion 1 ;\n"
        << "    lv2:requiredFeature urid:map ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable ;\n"
        << "    lv2:extensionData state:interface ;\n"
        << "    ui:ui <" << EditorUri << "> ;\n"
        << "    lv2:port\n";
    // Ports are parted by commas and the last one, index 17 of 18, takes the full stop that ends
    // the plug-in's whole statement.
    for (uint32_t i = 0; i < PortCount; ++i) {
        WritePort(out, i, Ports()[i]);
        out << (i + 1 < PortCount ? " ,\n" : " .\n");
    }
    return out.str();
}

bool Write(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    // If the file did not open, the stream is already in a failed state and this insertion does
    // nothing, so the one test below covers both steps.
    file << text;
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: describe_bundle BUNDLE_FOLDER\n";
        return 2;
    }
    // The folder must exist already, since opening a file for writing does not create directories.
    const std::string folder = std::string(argv[1]) + "/";
    // Stops at the first file that fails; those written before it stay in the folder. The non-zero
    // exit code lets a build step notice.
    if (!Write(folder + "manifest.ttl", Manifest()) || !Write(folder + DescriptionName, Description()) ||
        !Write(folder + EditorDescriptionName, EditorDescription())) {
        std::cerr << "describe_bundle: cannot write into " << folder << "\n";
        return 1;
    }
    return 0;
}
