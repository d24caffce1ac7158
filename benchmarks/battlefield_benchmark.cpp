// The battlefield's costly moments, in the real 800 x 600 OpenGL window (run it
// under Xvfb): the worst battle scene stepped and drawn frame after frame as
// the match runs it, the bursts of one logic step (20 shells landing, five
// wrecks, a field kept full of debris), and World add/remove in a small and a
// crowded field. Every figure is at full detail with blast radius "Huge".
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "battlefield/bullet.h"
#include "battlefield/explosion.h"
#include "battlefield/ground_debris.h"
#include "battlefield/shield.h"
#include "battlefield/smoke_trail.h"
#include "battlefield/tank.h"
#include "battlefield/terrain.h"
#include "battlefield/world.h"
#include "framework/game.h"
#include "framework/gl.h"
#include "framework/settings.h"
#include "framework/sprite.h"

using namespace tumblast;

namespace {

const double STEP = 2;  // centiseconds of one logic step at the default speed
const double SITES[5] = {90, 245, 400, 555, 710};
const int FULL_FIELD = 1840;

double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

double wallSeconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

void useWorstSettings() {
    for (int i = 0; i < SETTING_COUNT; i++) settings[i] = settingInfo[i].defaultValue;
    settings[SETTING_EXPLOSION_DETAIL] = 3;
    settings[SETTING_DEBRIS_DETAIL] = 3;
    settings[SETTING_SMOKE_DETAIL] = 3;
    settings[SETTING_BLAST_RADIUS] = 3;  // "Huge"
}

// Five real tanks behind their shields, 20 shells in flight with full smoke
// trails and 10 blasts at every stage of their growth with their dirt.
struct Field {
    World* world;
    Terrain* ground;
    Tank* tanks[5];  // the World holds tanks without owning them

    Field() {
        std::srand(7);
        world = new World;
        ground = new Terrain;
        for (double x : SITES) ground->flattenAt(x);
        world->add(ground, true);
        for (int i = 0; i < 5; i++) {
            tanks[i] = new Tank(0.2f * i, 1 - 0.2f * i, 0.5f, 1, SITES[i], groundY(SITES[i]));
            tanks[i]->invulnerable = true;  // the blasts beside them must not end the scene
            world->add(tanks[i], false);
            const float* c = tanks[i]->lightColor;
            Shield* shield = new Shield(SITES[i], tanks[i]->y, c[0], c[1], c[2], c[3], 400);
            shield->elapsed = 150;
            world->add(shield, true);
        }
        for (int i = 0; i < 20; i++) {
            double angle = 50 + 4 * i, power = 0.45 + 0.012 * i;
            fire(i % 5, angle, power, false);
        }
        // Long enough for the trails to fill.
        for (double t = 0; t < 60; t += STEP) step();
        double outer = 15 + 9 * settings[SETTING_BLAST_RADIUS];
        for (int i = 0; i < 10; i++) {
            double x = 60 + 75 * i, y = groundY(x) + 4;
            Explosion* e = new Explosion(x, y, outer, 7, 100, 90, 1, 1, 1, 1);
            for (double age = 0; age < 3 * i; age += STEP) e->update(STEP);
            world->add(e, true);
            addDebris(x, y, 10 * settings[SETTING_DEBRIS_DETAIL]);
        }
    }

    ~Field() {
        delete world;
        for (Tank* t : tanks) delete t;
    }

    double groundY(double x) { return 594 - ground->heightAt(x); }

    // As a tank fires; with a trail that has had time to fill when `aged`.
    Bullet* fire(int tank, double angle, double power, bool aged) {
        double a = angle * M_PI / 180;
        Tank* t = tanks[tank];
        Bullet* shell = new Bullet(t->x + 20 * std::cos(a), t->y - 20 * std::sin(a), 2 * power * std::cos(a),
                                   -2 * power * std::sin(a));
        SmokeTrail* trail = new SmokeTrail(shell, 6.0 / settings[SETTING_SMOKE_DETAIL], 60, 1, 1, 1, 1);
        if (aged) {
            // The points it would have left over the last 60 centiseconds.
            trail->points.clear();
            for (double age = 0; age < 60; age += STEP)
                trail->points.push_back(TrailPoint{shell->x - shell->vx * age, shell->y - shell->vy * age, age});
        }
        world->add(shell, true);
        world->add(trail, true);
        return shell;
    }

    void addDebris(double x, double y, int pieces) {
        for (int d = 0; d < pieces; d++) world->add(new GroundDebris(x, y, 0.3), true);
    }

    // Debris flung up all over the field until it holds `total` entities.
    void fillWithDebris(size_t total) {
        while (world->allList().size() < total) {
            double x = 20 + std::rand() % 760;
            addDebris(x, groundY(x) - std::rand() % 200, 1);
        }
    }

    void step() {
        world->collide();
        world->update(STEP);
    }

    void drawFrame() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        world->draw();
    }
};

// The match's frame: one logic step, then the drawing, then the flip. The
// counters split it into the step, the CPU the drawing takes to submit, and
// the wait for the renderer to finish (glFinish).
void BM_WorstSceneFrame(benchmark::State& state) {
    useWorstSettings();
    const int framesPerField = 60;  // the field stays at its worst for 120 centiseconds
    Field* field = nullptr;
    int frame = 0;
    double logic = 0, submit = 0, finish = 0;
    for (auto _ : state) {
        if (frame++ % framesPerField == 0) {
            state.PauseTiming();
            delete field;
            field = new Field;
            state.ResumeTiming();
        }
        double t0 = threadSeconds();
        field->step();
        double t1 = threadSeconds();
        field->drawFrame();
        double t2 = threadSeconds(), w2 = wallSeconds();
        glFinish();
        double w3 = wallSeconds();
        allegro_gl_flip();
        logic += t1 - t0;
        submit += t2 - t1;
        finish += w3 - w2;
    }
    state.counters["entities"] = static_cast<double>(field->world->allList().size());
    delete field;
    double n = static_cast<double>(state.iterations());
    state.counters["logic_ms"] = 1e3 * logic / n;
    state.counters["draw_cpu_ms"] = 1e3 * submit / n;
    state.counters["finish_ms"] = 1e3 * finish / n;
}

// The worst scene's drawing alone, on a field that stands still.
void BM_WorstSceneDraw(benchmark::State& state) {
    useWorstSettings();
    Field field;
    for (auto _ : state) {
        field.drawFrame();
        state.PauseTiming();
        glFinish();
        allegro_gl_flip();
        state.ResumeTiming();
    }
}

// A full field in which 20 shells hit the ground in the same step: 20 blasts
// and their debris join the World in the collision pass.
void BM_TwentyShellsLand(benchmark::State& state) {
    useWorstSettings();
    double collide = 0, update = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Field* field = new Field;
        field->fillWithDebris(FULL_FIELD - 40);
        for (int i = 0; i < 20; i++) {
            Bullet* shell = field->fire(i % 5, 60 + 3 * i, 0.5, true);
            shell->x = 40 + 38 * i;
            shell->y = field->groundY(shell->x) + 8;  // 2 pixels into the ground
            shell->vy = 1;
        }
        state.ResumeTiming();
        double t0 = threadSeconds();
        field->world->collide();
        double t1 = threadSeconds();
        field->world->update(STEP);
        double t2 = threadSeconds();
        state.PauseTiming();
        collide += t1 - t0;
        update += t2 - t1;
        state.counters["entities"] = static_cast<double>(field->world->allList().size());
        delete field;
        state.ResumeTiming();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["collide_ms"] = 1e3 * collide / n;
    state.counters["update_ms"] = 1e3 * update / n;
}

// Five tanks wrecked by blasts in the same step: floating numbers, five wreck
// blasts and their debris, and the tanks leaving the World.
void BM_FiveWrecks(benchmark::State& state) {
    useWorstSettings();
    for (auto _ : state) {
        state.PauseTiming();
        Field* field = new Field;
        field->fillWithDebris(FULL_FIELD - 40);
        for (Tank* t : field->tanks) {
            t->invulnerable = false;
            t->health = 1;
            Explosion* blast = new Explosion(t->x, t->y, 42, 7, 100, 90, 1, 1, 1, 1);
            blast->update(STEP);
            field->world->add(blast, true);
        }
        state.ResumeTiming();
        field->step();
        state.PauseTiming();
        delete field;
        state.ResumeTiming();
    }
}

// A field kept full of debris: in each step a shell lands between two tanks
// (a blast and 30 pieces join) while 30 old pieces leave the field.
void BM_FullFieldOfDebris(benchmark::State& state) {
    useWorstSettings();
    Field field;
    const double gaps[4] = {167, 322, 477, 632};
    int landed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field.fillWithDebris(FULL_FIELD);
        int leaving = 0;
        for (Entity* e : field.world->allList()) {
            GroundDebris* d = dynamic_cast<GroundDebris*>(e);
            if (!d || d->y > 599) continue;
            d->y = 599.5;
            d->vy = 1;
            if (++leaving == 30) break;
        }
        Bullet* shell = field.fire(landed % 5, 90, 0.5, false);
        shell->x = gaps[landed++ % 4];
        shell->y = field.groundY(shell->x) + 8;
        state.ResumeTiming();
        field.step();
    }
    state.counters["entities"] = static_cast<double>(field.world->allList().size());
}

// 30 pieces of debris added to and removed from a World that holds a field
// (ground, tanks, shells, trails, blasts) and debris up to range(0) entities.
void BM_WorldAddRemove(benchmark::State& state) {
    useWorstSettings();
    const size_t crowd = static_cast<size_t>(state.range(0));
    std::srand(11);
    World world;
    Terrain* ground = new Terrain;
    world.add(ground, true);
    std::vector<Entity*> kept;
    for (size_t i = 0; world.allList().size() < crowd; i++) {
        Entity* e;
        switch (i % 8) {
        case 0: e = new Bullet(i % 800, 100, 0, 0); break;
        case 1: e = new Explosion(i % 800, 300, 42, 7, 100, 90, 1, 1, 1, 1); break;
        case 2: e = new Shield(i % 800, 400, 1, 1, 1, 1, 40); break;
        default: e = new GroundDebris(i % 800, 400, 0.3); break;
        }
        world.add(e, true);
    }
    std::vector<GroundDebris*> pieces;
    for (int i = 0; i < 30; i++) pieces.push_back(new GroundDebris(400, 400, 0.3));
    for (auto _ : state) {
        for (GroundDebris* d : pieces) world.add(d, false);
        for (GroundDebris* d : pieces) world.remove(d);
    }
    for (GroundDebris* d : pieces) delete d;
    state.counters["entities"] = static_cast<double>(world.allList().size());
    state.SetItemsProcessed(state.iterations() * 60);
}

// A frame from the middle of the worst scene as a binary PPM, for comparing
// what two builds put on the screen.
bool writeScenePicture(const char* path) {
    useWorstSettings();
    Field field;
    for (int i = 0; i < 40; i++) field.step();
    field.drawFrame();
    std::vector<unsigned char> pixels(800 * 600 * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n800 600\n255\n");
    for (int row = 599; row >= 0; row--) std::fwrite(&pixels[row * 800 * 3], 1, 800 * 3, f);
    return std::fclose(f) == 0;
}

}  // namespace

BENCHMARK(BM_WorstSceneFrame)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_WorstSceneDraw)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_TwentyShellsLand)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_FiveWrecks)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_FullFieldOfDebris)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_WorldAddRemove)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    initGame();
    Shield::loadSprite();
    Bullet::loadSprites();
    Terrain::loadTextures();
    Explosion::loadSprites();
    smokeSprite = loadSprite("gfx/bullets/smoke.tga", 0);
    if (smokeSprite) smokeSprite->anchorX = smokeSprite->anchorY = 0.5f;
    if (const char* picture = std::getenv("SCENE_PICTURE")) return writeScenePicture(picture) ? 0 : 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
