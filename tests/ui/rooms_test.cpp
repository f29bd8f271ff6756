// The UI library's folders are its architecture: the core's subsystems and the control
// families each have a room, and the includes between rooms run one way. This reads every
// include of ui/ and holds the rules the rooms' READMEs state:
//   - nothing in ui/core includes ui/controls;
//   - no circle between rooms;
//   - a family includes the core, controls/shared and, of the other families, only those
//     it is built on (the table below), never the registration of all families.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Graph = std::map<std::string, std::set<std::string>>;

std::string SourceDir() {
    const char* dir = std::getenv("VEXLO_SOURCE_DIR");
    return dir ? dir : VEXLO_TEST_SOURCE_DIR;
}

// "ui/core/windows/plugin.h" lives in room "ui/core/windows"; a file directly in ui/core or
// ui/controls (the library's entry points) in "ui/core/." or "ui/controls/.".
std::string RoomOf(const std::string& path) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (parts.size() < 3) return path;
    if (parts.size() == 3) return parts[0] + "/" + parts[1] + "/.";
    return parts[0] + "/" + parts[1] + "/" + parts[2];
}

struct Includes {
    Graph rooms;                                      // room -> rooms it includes
    std::map<std::pair<std::string, std::string>, std::string> example;  // one include per edge
};

Includes ReadIncludes() {
    Includes out;
    const fs::path root = SourceDir();
    for (const auto& entry : fs::recursive_directory_iterator(root / "ui")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string file = fs::relative(entry.path(), root).generic_string();
        const std::string from = RoomOf(file);
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            const std::string prefix = "#include \"ui/";
            if (line.rfind(prefix, 0) != 0) continue;
            const size_t end = line.find('"', prefix.size());
            if (end == std::string::npos) continue;
            const std::string target = line.substr(prefix.size() - 3, end - (prefix.size() - 3));
            const std::string to = RoomOf(target);
            if (to == from) continue;
            out.rooms[from].insert(to);
            out.example.emplace(std::make_pair(from, to), file + " includes " + target);
        }
    }
    return out;
}

// The rooms on a circle, empty when there is none (depth-first search with colours).
std::vector<std::string> FindCircle(const Graph& graph) {
    std::map<std::string, int> colour;  // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path, circle;
    auto visit = [&](auto& self, const std::string& room) -> bool {
        colour[room] = 1;
        path.push_back(room);
        if (auto it = graph.find(room); it != graph.end()) {
            for (const std::string& next : it->second) {
                if (colour[next] == 1) {
                    auto from = std::find(path.begin(), path.end(), next);
                    circle.assign(from, path.end());
                    circle.push_back(next);
                    return true;
                }
                if (colour[next] == 0 && self(self, next)) return true;
            }
        }
        path.pop_back();
        colour[room] = 2;
        return false;
    };
    for (const auto& [room, _] : graph) {
        if (colour[room] == 0 && visit(visit, room)) return circle;
    }
    return {};
}

const std::string kCore = "ui/core/";
const std::string kControls = "ui/controls/";

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

TEST(UiRooms, CoreNeverIncludesControls) {
    const Includes includes = ReadIncludes();
    ASSERT_FALSE(includes.rooms.empty()) << "no includes read below " << SourceDir() << "/ui";
    for (const auto& [from, targets] : includes.rooms) {
        if (!StartsWith(from, kCore)) continue;
        for (const std::string& to : targets) {
            EXPECT_FALSE(StartsWith(to, kControls)) << includes.example.at({from, to});
        }
    }
}

TEST(UiRooms, NoCircleBetweenRooms) {
    const Includes includes = ReadIncludes();
    const std::vector<std::string> circle = FindCircle(includes.rooms);
    std::string text;
    for (size_t i = 0; i + 1 < circle.size(); ++i) {
        text += "\n  " + includes.example.at({circle[i], circle[i + 1]});
    }
    EXPECT_TRUE(circle.empty()) << "rooms include each other:" << text;
}

TEST(UiRooms, FamiliesIncludeOnlyTheFamiliesTheyAreBuiltOn) {
    // The families one family is built on: spin and combo derive from the text field and
    // drop down a list box; the multi-line field, the lists, the data views and the remote
    // view drive scroll bars or derive from the scrolled viewport.
    const std::map<std::string, std::set<std::string>> builtOn = {
        {"edit", {"scroll"}},
        {"lists", {"edit", "scroll"}},
        {"data_views", {"scroll"}},
        {"hosted", {"scroll"}},
    };
    const Includes includes = ReadIncludes();
    for (const auto& [from, targets] : includes.rooms) {
        if (!StartsWith(from, kControls) || from == kControls + ".") continue;
        const std::string family = from.substr(kControls.size());
        for (const std::string& to : targets) {
            if (StartsWith(to, kCore) || to == kControls + "shared") continue;
            const std::string other = to.substr(kControls.size());
            const auto allowed = builtOn.find(family);
            EXPECT_TRUE(family != "shared" && allowed != builtOn.end() && allowed->second.count(other))
                << includes.example.at({from, to});
        }
    }
}

}  // namespace
