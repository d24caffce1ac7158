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
#include <string>
#include <vector>

#include "battlefield/background.h"
#include "battlefield/bullet.h"
#include "battlefield/cloud.h"
#include "battlefield/explosion.h"
#include "battlefield/field_pictures.h"
#include "battlefield/ground_debris.h"
#include "battlefield/shield.h"
#include "battlefield/smoke_trail.h"
#include "battlefield/tank.h"
#include "battlefield/terrain.h"
#include "battlefield/text_float.h"
#include "battlefield/theme.h"
#include "battlefield/world.h"
#include "framework/game.h"
#include "framework/gl.h"
#include "framework/settings.h"
#include "framework/sprite.h"
#include "framework/sprite_batch.h"
#include "match/player.h"
#include "match/scoreboard.h"
#include "support/world_views.h"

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

// Every thread of the process: the main one and Mesa's renderer threads.
double processSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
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

// What a match keeps around its fields: the "greens" theme (backdrop and cloud
// pictures) and five players for a scoreboard. Made once, as a match does.
struct Look {
    Theme* theme = nullptr;
    Player* players[5];

    Look() {
        theme = Theme::load("greens");
        const char* names[5] = {"Red", "Yellow", "Green", "Cyan", "Blue"};
        for (int i = 0; i < 5; i++) {
            players[i] = new Player(names[i], 0.2f * i, 1 - 0.2f * i, 0.5f, 1, nullptr);
            players[i]->wins = i;
        }
    }
    ~Look() {
        for (Player* p : players) delete p;
        delete theme;
    }
};

Look* look = nullptr;

// Five real tanks behind their shields, 20 shells in flight with full smoke
// trails and 10 blasts at every stage of their growth with their dirt.
struct Field {
    World* world;
    Terrain* ground;
    Tank* tanks[5];  // the World's, as everything on the field

    Field() : Field(false) {
        addBattle();
        // Long enough for the trails to fill.
        for (double t = 0; t < 60; t += STEP) step();
        addBlasts(10, 3);
    }

    // The themed field: backdrop, clouds, ground, the five tanks, the
    // scoreboard; with `battle`, everything a battle adds at its busiest.
    explicit Field(bool themed, bool battle) : Field(themed) {
        if (!battle) return;
        addBattle();
        for (double t = 0; t < 60; t += STEP) step();
        // Blasts from just fired to just fading out (about 155 centiseconds).
        addBlasts(10, 16);
        // Three wrecks: a blast each at several ages, their numbers, their dirt.
        for (int i = 0; i < 3; i++) {
            double x = SITES[i + 1] + 30;
            Explosion* wreck = new Explosion(x, groundY(x), 60, 0, 0, 400, 1, 1, 1, 1);
            for (double age = 0; age < 120 * i; age += STEP) wreck->update(STEP);
            world->add(wreck);
            addDebris(x, groundY(x), 15 * settings[SETTING_DEBRIS_DETAIL]);
        }
        // Damage numbers rising over the tanks, from new to nearly faded.
        for (int i = 0; i < 10; i++) {
            TextFloat* text = new TextFloat(SITES[i % 5], groundY(SITES[i % 5]) - 10, "23", 1, 0.5f, 0.5f, 1, 0.32);
            for (double age = 0; age < 18 * i; age += STEP) text->update(STEP);
            world->add(text);
        }
        // Dirt still in the air all over the field.
        fillWithDebris(allList(*world).size() + 400);
    }

    ~Field() { delete world; }

private:
    // Ground and tanks, and with `themed` the backdrop, clouds and scoreboard.
    explicit Field(bool themed) {
        std::srand(7);
        world = new World;
        if (themed) {
            world->add(new Background(look->theme));
            world->add(new Scoreboard(790, 7, look->players, 5));
            // As a match places its first clouds.
            for (int j = 0; j < look->theme->cloudsOnScreen; j++) {
                Cloud* cloud = new Cloud(look->theme, j % look->theme->cloudsCount, false);
                cloud->x = j * 800.0 / look->theme->cloudsOnScreen - 50;
                world->add(cloud);
            }
        }
        ground = new Terrain;
        for (double x : SITES) ground->flattenAt(x);
        world->add(ground);
        for (int i = 0; i < 5; i++) {
            tanks[i] = new Tank(0.2f * i, 1 - 0.2f * i, 0.5f, 1, SITES[i], groundY(SITES[i]));
            tanks[i]->invulnerable = true;  // the blasts beside them must not end the scene
            world->add(tanks[i]);
        }
    }

    // Shields, and 20 shells in flight.
    void addBattle() {
        for (int i = 0; i < 5; i++) {
            const float* c = tanks[i]->lightColor;
            Shield* shield = new Shield(SITES[i], tanks[i]->y, c[0], c[1], c[2], c[3], 400);
            shield->elapsed = 150;
            world->add(shield);
        }
        for (int i = 0; i < 20; i++) {
            double angle = 50 + 4 * i, power = 0.45 + 0.012 * i;
            fire(i % 5, angle, power, false);
        }
    }

    // Ten shell blasts along the field, the i-th `ageStep` * i centiseconds old, with their dirt.
    void addBlasts(int count, double ageStep) {
        double outer = 15 + 9 * settings[SETTING_BLAST_RADIUS];
        for (int i = 0; i < count; i++) {
            double x = 60 + 75 * i, y = groundY(x) + 4;
            Explosion* e = new Explosion(x, y, outer, 7, 100, 90, 1, 1, 1, 1);
            for (double age = 0; age < ageStep * i; age += STEP) e->update(STEP);
            world->add(e);
            addDebris(x, y, 10 * settings[SETTING_DEBRIS_DETAIL]);
        }
    }

public:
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
        world->add(shell);
        world->add(trail);
        return shell;
    }

    void addDebris(double x, double y, int pieces) {
        for (int d = 0; d < pieces; d++) world->add(new GroundDebris(x, y, 0.3));
    }

    // Debris flung up all over the field until it holds `total` entities.
    void fillWithDebris(size_t total) {
        while (allList(*world).size() < total) {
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

// One frame as the match runs it, timed in parts and summed over the frames:
// the step and the drawing's submission (main thread CPU), the wait in
// glFinish for the renderer, the wall time from the frame's start to the end
// of that wait, and the CPU of the whole process (renderer threads included)
// from the start to the end of the flip.
struct FrameTimes {
    double logic = 0, submit = 0, finish = 0, toFinish = 0, process = 0;
    int frames = 0;

    void run(Field& field) {
        double p0 = processSeconds(), w0 = wallSeconds();
        double t0 = threadSeconds();
        field.step();
        double t1 = threadSeconds();
        field.drawFrame();
        double t2 = threadSeconds(), w2 = wallSeconds();
        glFinish();
        double w3 = wallSeconds();
        allegro_gl_flip();
        process += processSeconds() - p0;
        logic += t1 - t0;
        submit += t2 - t1;
        finish += w3 - w2;
        toFinish += w3 - w0;
        frames++;
    }

    void report(benchmark::State& state) const {
        double n = frames;
        state.counters["logic_ms"] = 1e3 * logic / n;
        state.counters["draw_cpu_ms"] = 1e3 * submit / n;
        state.counters["finish_ms"] = 1e3 * finish / n;
        state.counters["to_finish_ms"] = 1e3 * toFinish / n;
        state.counters["process_cpu_ms"] = 1e3 * process / n;
    }
};

// Frames as the match runs them, the field built anew by `make` every 60
// frames (outside the timing) so it stays at its busiest for 120 centiseconds.
template <class Make>
void runFrames(benchmark::State& state, Make make) {
    useWorstSettings();
    Field* field = nullptr;
    int frame = 0;
    FrameTimes times;
    for (auto _ : state) {
        if (frame++ % 60 == 0) {
            state.PauseTiming();
            delete field;
            field = make();
            state.ResumeTiming();
        }
        times.run(*field);
    }
    state.counters["entities"] = static_cast<double>(allList(*field->world).size());
    delete field;
    times.report(state);
}

// The match's frame on the worst scene: one logic step, then the drawing, then the flip.
void BM_WorstSceneFrame(benchmark::State& state) {
    runFrames(state, [] { return new Field; });
}

// The same frames on the themed field a match shows: at rest (backdrop,
// clouds, ground, tanks, scoreboard) with range(0) 0, in its busiest battle
// (shields, shells with full trails, blasts at every age, wreck blasts,
// floating numbers, a field of debris) with 1.
void BM_ThemedFrame(benchmark::State& state) {
    bool battle = state.range(0) == 1;
    runFrames(state, [battle] { return new Field(true, battle); });
}

// One layer of the busiest themed battle drawn alone on a field standing
// still, with the clear, glFinish and flip: what each part of the frame costs
// the whole process. range(0): 0 nothing, 1 backdrop, 2 clouds, 3 ground,
// 4 tanks and shields, 5 shells, trails and blasts, 6 debris, 7 texts and scoreboard.
void BM_ThemedLayer(benchmark::State& state) {
    useWorstSettings();
    Field field(true, true);
    auto inLayer = [&](Entity* e) {
        switch (state.range(0)) {
        case 1: return dynamic_cast<Background*>(e) != nullptr;
        case 2: return dynamic_cast<Cloud*>(e) != nullptr;
        case 3: return dynamic_cast<Terrain*>(e) != nullptr;
        case 4: return dynamic_cast<Tank*>(e) != nullptr || dynamic_cast<Shield*>(e) != nullptr;
        case 5:
            return dynamic_cast<Bullet*>(e) != nullptr || dynamic_cast<SmokeTrail*>(e) != nullptr ||
                   dynamic_cast<Explosion*>(e) != nullptr;
        case 6: return dynamic_cast<GroundDebris*>(e) != nullptr;
        case 7: return dynamic_cast<TextFloat*>(e) != nullptr || dynamic_cast<Scoreboard*>(e) != nullptr;
        }
        return false;
    };
    std::vector<Entity*> layer;
    for (Entity* e : drawList(*field.world))
        if (inLayer(e)) layer.push_back(e);
    double cpu = 0;
    for (auto _ : state) {
        double p0 = processSeconds();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        for (Entity* e : layer) e->draw();
        sharedSpriteBatch().flush();
        glFinish();
        allegro_gl_flip();
        cpu += processSeconds() - p0;
    }
    state.counters["entities"] = static_cast<double>(layer.size());
    state.counters["process_cpu_ms"] = 1e3 * cpu / static_cast<double>(state.iterations());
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
        state.counters["entities"] = static_cast<double>(allList(*field->world).size());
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
            field->world->add(blast);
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
        for (Entity* e : allList(*field.world)) {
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
    state.counters["entities"] = static_cast<double>(allList(*field.world).size());
}

// 30 new pieces of debris added to and removed (deleted) from a World that holds a field
// (ground, tanks, shells, trails, blasts) and debris up to range(0) entities.
void BM_WorldAddRemove(benchmark::State& state) {
    useWorstSettings();
    const size_t crowd = static_cast<size_t>(state.range(0));
    std::srand(11);
    World world;
    Terrain* ground = new Terrain;
    world.add(ground);
    std::vector<Entity*> kept;
    for (size_t i = 0; allList(world).size() < crowd; i++) {
        Entity* e;
        switch (i % 8) {
        case 0: e = new Bullet(i % 800, 100, 0, 0); break;
        case 1: e = new Explosion(i % 800, 300, 42, 7, 100, 90, 1, 1, 1, 1); break;
        case 2: e = new Shield(i % 800, 400, 1, 1, 1, 1, 40); break;
        default: e = new GroundDebris(i % 800, 400, 0.3); break;
        }
        world.add(e);
    }
    std::vector<GroundDebris*> pieces(30);
    for (auto _ : state) {
        for (GroundDebris*& d : pieces) world.add(d = new GroundDebris(400, 400, 0.3));
        for (GroundDebris* d : pieces) world.remove(d);
    }
    state.counters["entities"] = static_cast<double>(allList(world).size());
    state.SetItemsProcessed(state.iterations() * 60);
}

// A frame from the middle of a scene as a binary PPM, for comparing what two
// builds put on the screen: the worst scene, or with `kind` "rest" or
// "battle" the themed field.
bool writeScenePicture(const char* path, const char* kind) {
    useWorstSettings();
    std::string scene = kind ? kind : "";
    Field* field = scene == "rest" || scene == "battle" ? new Field(true, scene == "battle") : new Field;
    for (int i = 0; i < 40; i++) field->step();
    field->drawFrame();
    delete field;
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
BENCHMARK(BM_ThemedFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_ThemedLayer)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_WorstSceneDraw)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_TwentyShellsLand)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_FiveWrecks)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_FullFieldOfDebris)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_WorldAddRemove)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    initGame();
    loadFieldPictures();
    look = new Look;
    if (const char* picture = std::getenv("SCENE_PICTURE")) return writeScenePicture(picture, std::getenv("SCENE_KIND")) ? 0 : 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
