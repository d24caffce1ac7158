// One logic step of a busy field: the collision pass and the update pass of a
// World with ground, five tanks' worth of probes, 20 shells with smoke, 10
// explosions and their debris at full detail. Nothing is drawn, so no window
// is needed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "battlefield/bullet.h"
#include "battlefield/explosion.h"
#include "battlefield/ground_debris.h"
#include "battlefield/smoke_trail.h"
#include "battlefield/terrain.h"
#include "battlefield/world.h"
#include "framework/settings.h"

using namespace tumblast;

namespace {

// Stands in for a tank: a damageable probe and solid with the tank's two boxes.
class ProbeTank : public Entity {
public:
    ProbeTank(double x_, double y_) {
        x = x_;
        y = y_;
    }
    int getType() override { return TYPE_TANK; }
    int getProbeOrder() override { return 10; }
    int getUpdateOrder() override { return 50; }
    bool isSolid() override { return true; }
    bool isDamageable() override { return true; }
    void update(double) override {}
    bool hitTest(double px, double py) override {
        bool hull = px >= x - 12 && px <= x + 12 && py >= y + 0.5 && py <= y + 4.5;
        bool turret = px >= x - 5 && px <= x + 5 && py >= y - 3.5 && py <= y + 0.5;
        return hull || turret;
    }
    void damage(double amount) override { health -= amount; }
    double health = 100;
};

struct Field {
    World world;
    ProbeTank* tanks[5];

    Field() {
        std::srand(7);
        Terrain* ground = new Terrain;
        const double sites[5] = {90, 245, 400, 555, 710};
        for (double x : sites) ground->flattenAt(x);
        world.add(ground, true);
        for (int i = 0; i < 5; i++) {
            tanks[i] = new ProbeTank(sites[i], 594 - ground->heightAt(sites[i]));
            world.add(tanks[i], true);
        }
        // Shells high over the field, each with a trail that has had time to fill.
        for (int i = 0; i < 20; i++) {
            double a = (30 + 6 * i) * M_PI / 180;
            Bullet* shell = new Bullet(40 + 38 * i, 120 + 5 * (i % 7), 1.2 * std::cos(a), -1.2 * std::sin(a));
            world.add(shell, true);
            world.add(new SmokeTrail(shell, 6.0 / settings[SETTING_SMOKE_DETAIL], 60, 1, 1, 1, 1), true);
        }
        for (int i = 0; i < 40; i++) world.update(1);
        // Blasts on the ground at every stage of their growth, with their dirt.
        for (int i = 0; i < 10; i++) {
            double x = 60 + 75 * i, y = 598 - ground->heightAt(x);
            Explosion* e = new Explosion(x, y, 15 + 9 * settings[SETTING_BLAST_RADIUS], 7, 100, 90, 1, 1, 1, 1);
            e->update(8 * i);
            world.add(e, true);
            for (int d = 0; d < 10 * settings[SETTING_DEBRIS_DETAIL]; d++) world.add(new GroundDebris(x, y, 0.3), true);
        }
    }
};

void useDefaultSettings() {
    for (int i = 0; i < SETTING_COUNT; i++) settings[i] = settingInfo[i].defaultValue;
}

enum Pass { COLLIDE = 1, UPDATE = 2 };

void runPass(benchmark::State& state, int passes) {
    useDefaultSettings();
    for (auto _ : state) {
        state.PauseTiming();
        Field* field = new Field;
        state.ResumeTiming();
        if (passes & COLLIDE) field->world.collide();
        if (passes & UPDATE) field->world.update(2);
        state.PauseTiming();
        state.counters["entities"] = static_cast<double>(field->world.allList.size());
        delete field;
        state.ResumeTiming();
    }
}

void BM_CollideAndUpdate(benchmark::State& state) { runPass(state, COLLIDE | UPDATE); }
void BM_CollideOnly(benchmark::State& state) { runPass(state, COLLIDE); }
void BM_UpdateOnly(benchmark::State& state) { runPass(state, UPDATE); }

}  // namespace

BENCHMARK(BM_CollideAndUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollideOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateOnly)->Unit(benchmark::kMicrosecond);
