#pragma once
// What a World holds, read from outside: every list in its order.
#include <list>

#include "battlefield/world.h"

namespace tumblast {

struct WorldViews {
    static const std::list<Entity*>& all(const World& w) { return w.all; }
    static const std::list<Entity*>& solid(const World& w) { return w.solid; }
    static std::list<Entity*> drawn(const World& w) { return flatten(w.drawn); }
    static std::list<Entity*> updated(const World& w) { return flatten(w.updated); }
    static std::list<Entity*> probed(const World& w) { return flatten(w.probed); }

private:
    static std::list<Entity*> flatten(const World::Runs& runs) {
        std::list<Entity*> list;
        for (const auto& run : runs) list.insert(list.end(), run.second.begin(), run.second.end());
        return list;
    }
};

// Found by argument lookup wherever a World is at hand. In the order of adding:
inline const std::list<Entity*>& allList(const World& w) { return WorldViews::all(w); }
inline const std::list<Entity*>& solidList(const World& w) { return WorldViews::solid(w); }
// highest key first:
inline std::list<Entity*> drawList(const World& w) { return WorldViews::drawn(w); }
inline std::list<Entity*> updateList(const World& w) { return WorldViews::updated(w); }
inline std::list<Entity*> probeList(const World& w) { return WorldViews::probed(w); }

}  // namespace tumblast
