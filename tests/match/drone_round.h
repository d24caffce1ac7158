#pragma once
// Computer players on real random terrain in a real World, stepped directly
// as a match steps it, with no window drawing: whole rounds, or one player
// shooting at a tank that stands still.
#include <functional>
#include <memory>
#include <vector>

#include "battlefield/entity_type.h"
#include "battlefield/tank.h"
#include "battlefield/terrain.h"
#include "battlefield/world.h"
#include "framework/random.h"
#include "framework/screen_size.h"
#include "match/drone_control.h"

namespace tumblast::test {

// A computer player that notes every shot its tank fires.
class ShotCountingDrone : public DroneControl {
public:
    using DroneControl::DroneControl;
    struct Shot {
        double angle, power;
    };
    TankCommand poll(double dt) override {
        TankCommand c = DroneControl::poll(dt);
        if (c == TankCommand::Fire && tank && tank->state == TankState::Charging)
            shots.push_back({tank->angle, tank->power});
        return c;
    }
    std::vector<Shot> shots;
};

struct DroneRound {
    bool ended = false;
    double time = 0;  // centiseconds played
    int shots = 0;    // fired by all players
    int destroyed = 0;
};

// The field of a round with its tanks, placed as a battle places them.
class DroneField {
public:
    explicit DroneField(int tanks, double skill) : DroneField(std::vector<bool>(tanks, true), skill) {}
    // A tank whose entry is false has no control: it stands still.
    DroneField(const std::vector<bool>& steered, double skill, std::vector<double> xs = {}) {
        terrain = new Terrain;
        world.add(terrain);
        int count = static_cast<int>(steered.size());
        for (int i = 0; i < count; i++) {
            double centre = 100 + (SCREEN_WIDTH - 200.0) * i / (count - 1);
            double x = xs.empty() ? randomFloat(static_cast<float>(centre - 10), static_cast<float>(centre + 10)) : xs[i];
            terrain->flattenAt(x);
            Tank* t = new Tank(1, 0, 0, 1, x, 594 - terrain->heightAt(x));
            if (steered[i]) {
                drones.push_back(std::make_unique<ShotCountingDrone>(t, skill));
                t->control = drones.back().get();
            }
            tanks.push_back(handleTo(t));
            world.add(t);
        }
    }
    int alive() {
        int n = 0;
        for (Handle<Tank> h : tanks) n += world.find(h) && world.find(h)->isAlive();
        return n;
    }
    int shots() const {
        int n = 0;
        for (const auto& d : drones) n += static_cast<int>(d->shots.size());
        return n;
    }
    bool quiet() { return world.countType(TYPE_BULLET) == 0 && world.countType(TYPE_EXPLOSION) == 0; }
    // Steps until done() or the bound; the centiseconds played.
    double play(const std::function<double()>& step, double bound, const std::function<bool()>& done) {
        double time = 0;
        while (time < bound && !done()) {
            double dt = step();
            world.collide();
            world.update(dt);
            time += dt;
        }
        return time;
    }

    // The controls outlive the World, whose tanks let go of them as they end.
    std::vector<std::unique_ptr<ShotCountingDrone>> drones;
    World world;
    Terrain* terrain;
    std::vector<Handle<Tank>> tanks;
};

// A round of `players` computer players of one skill, over when at most one
// tank lives and nothing flies or burns; `bound` in centiseconds.
inline DroneRound playDroneRound(int players, double skill, const std::function<double()>& step,
                                 double bound = 30000) {
    DroneField field(players, skill);
    DroneRound r;
    r.time = field.play(step, bound, [&] { return field.alive() <= 1 && field.quiet(); });
    r.ended = field.alive() <= 1 && field.quiet();
    r.shots = field.shots();
    r.destroyed = players - field.alive();
    return r;
}

// Shots a computer player at shooterX needs to destroy the still tank at
// targetX: those fired up to the one whose blast destroyed it, not those still
// in the air then; maxShots + 1 when that many did not. The fired shots are
// left in `shots`.
inline int shotsToDestroy(double skill, double shooterX, double targetX, const std::function<double()>& step,
                          int maxShots, std::vector<ShotCountingDrone::Shot>* shots = nullptr) {
    DroneField field({true, false}, skill, {shooterX, targetX});
    ShotCountingDrone& drone = *field.drones[0];
    int needed = maxShots + 1;
    auto over = [&] {
        Tank* target = field.world.find(field.tanks[1]);
        if (!target || !target->isAlive()) {
            needed = static_cast<int>(drone.shots.size()) - field.world.countType(TYPE_BULLET);
            return true;
        }
        Tank* own = field.world.find(field.tanks[0]);
        bool spent = static_cast<int>(drone.shots.size()) >= maxShots || !own;
        if (spent && own) own->control = nullptr;
        return spent && field.quiet();
    };
    field.play(step, 3000.0 * (maxShots + 1), over);
    if (shots) *shots = drone.shots;
    return needed;
}

}  // namespace tumblast::test
