#pragma once
// Helpers shared by the battlefield tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "battlefield/bullet.h"
#include "battlefield/entity_type.h"
#include "battlefield/explosion.h"
#include "battlefield/field_pictures.h"
#include "battlefield/shield.h"
#include "battlefield/smoke_trail.h"
#include "battlefield/terrain.h"
#include "framework/entity.h"
#include "framework/gl.h"
#include "framework/random.h"
#include "framework/settings.h"
#include "framework/sprite.h"
#include "support/screen_pixels.h"
#include "support/test_support.h"
#include "support/world_views.h"

namespace tumblast::test {

// Random numbers from a script; once it runs out, `fill` is returned.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::initializer_list<int> values = {}, int fill_ = 16384) {
        script.assign(values);
        next = 0;
        fill = fill_;
        reads = 0;
        setRandomSource(source);
    }
    ~ScriptedRandom() { setRandomSource(nullptr); }
    static void set(std::initializer_list<int> values) {
        script.assign(values);
        next = 0;
    }
    static inline std::vector<int> script;
    static inline std::size_t next = 0;
    static inline int fill = 16384;
    static inline int reads = 0;

private:
    static int source() {
        reads++;
        return next < script.size() ? script[next++] : fill;
    }
};

// Loads pictures with the message box caught, so a missing file fails the
// test instead of waiting for someone to click.
template <class Load>
void loadPictures(Load load) {
    MessageRecorder messages;
    load();
    for (const std::string& m : messages.messages()) ADD_FAILURE() << m;
}

// The shared battlefield pictures, loaded by the start-up's own loader.
inline void loadBattlefieldPictures() { loadPictures(loadFieldPictures); }

inline void releaseBattlefieldPictures() { releaseFieldPictures(); }

// A damageable probe standing in for a tank or a target: it records every hit.
class DamageProbe : public Entity {
public:
    DamageProbe(double x_, double y_, int type = TYPE_TANK) : Entity({type, 10}) {
        x = x_;
        y = y_;
    }
    bool isDamageable() override { return true; }
    void damage(double amount) override { hits.push_back(amount); }

    std::vector<double> hits;
};

// A solid that contains every point, like ground everywhere.
class SolidEverywhere : public Entity {
public:
    SolidEverywhere() : Entity({TYPE_NONE, -1, -1, -1, true}) {}
    bool hitTest(double, double) override { return true; }
};

inline void clearScreen(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace tumblast::test
