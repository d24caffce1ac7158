// The tank on screen: gun, body, crosshair and health bar, and its shared pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battlefield/field_pictures.h"
#include "battlefield/tank.h"
#include "battlefield_test_support.h"
#include "framework/gl.h"
#include "framework/settings.h"
#include "framework/sprite.h"
#include "support/screen_pixels.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

using Box = ScreenPixels::Box;

// A dark blue that no tank part or bar colour matches, so any changed pixel counts as drawn; it
// must not be black, because the bar frame is black and has to show against it.
const Rgb BACKDROP = {0, 0, 80};

void clearToBackdrop() {
    // The clear colour goes back to black afterwards for code that clears without setting it, and
    // the identity matrix drops any scale a previous case left, such as the health bar's tenfold
    // one.
    glClearColor(BACKDROP.r / 255.0f, BACKDROP.g / 255.0f, BACKDROP.b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
    glLoadIdentity();
}

// An exact match, so a pixel only partly covered by a blended edge still counts as drawn.
bool isBackdrop(Rgb c) { return c.r == BACKDROP.r && c.g == BACKDROP.g && c.b == BACKDROP.b; }

// The box around what was drawn inside the given rectangle (edges included).
Box drawnIn(const ScreenPixels& screen, int left, int top, int right, int bottom,
            const std::function<bool(Rgb)>& match = [](Rgb c) { return !isBackdrop(c); }) {
    // Bounds are inclusive and grow by min and max over every matching pixel, rows top to bottom
    // in screen coordinates.
    Box box;
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++)
            if (match(screen.at(x, y))) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// Pictures are loaded once for the suite and shared through Tank's static sprite pointers, so each
// test's changes to those pointers must be undone in TearDown.
class TankDrawing : public testing::Test {
protected:
    static void SetUpTestSuite() { loadBattlefieldPictures(); }
    static void TearDownTestSuite() { releaseBattlefieldPictures(); }
    void TearDown() override {
        Tank::tankGunSprite = gun;
        Tank::tankBodySprite = body;
        Tank::tankCrosshairSprite = crosshair;
        EXPECT_TRUE(messages.messages().empty());
    }
    // Only the named parts are drawn; the others are put back afterwards.
    void only(bool withGun, bool withBody, bool withCrosshair) {
        Tank::tankGunSprite = withGun ? gun : nullptr;
        Tank::tankBodySprite = withBody ? body : nullptr;
        Tank::tankCrosshairSprite = withCrosshair ? crosshair : nullptr;
    }

    MessageRecorder messages;
    // Read when the fixture is constructed, after SetUpTestSuite has loaded the pictures, so these
    // hold the loaded sprites for only() and TearDown to restore.
    const Sprite* gun = Tank::tankGunSprite;
    const Sprite* body = Tank::tankBodySprite;
    const Sprite* crosshair = Tank::tankCrosshairSprite;
};

TEST_F(TankDrawing, TheCrosshairLiesAlongTheBarrelClosingInWithPower) {
    struct Case {
        double angle, power;
        TankState state;
        Box box;  // empty: not drawn
    };
    const Case cases[] = {
        {90, 0, TankState::Sweeping, {393, 233, 407, 247}},  // 60 pixels out, truncated
        {0, 0, TankState::Charging, {453, 293, 467, 307}},
        {90, 1.5, TankState::Charging, {393, 278, 407, 292}},  // 15 pixels out
        {120, 0.6, TankState::SlowCharging, {372, 257, 386, 271}},
        {60, 0, TankState::Recovering, {}},
    };
    only(false, false, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // The fractional position checks that the crosshair is placed from truncated coordinates.
        // The expected distance is 60 less 30 per unit of power: at 120 degrees and power 0.6 it
        // is 42, giving 400.7 − 21 = 379.7 and 300.7 − 36.4 = 264.3, which truncate to 379, 264,
        // the middle of the 15-pixel box.
        Tank t(1, 0, 0, 1, 400.7, 300.7);
        t.health = 0;  // no bar
        t.angle = c.angle;
        t.power = c.power;
        t.state = c.state;
        clearToBackdrop();
        t.draw();
        ScreenPixels screen;
        Box box = screen.boxNot(BACKDROP);
        EXPECT_EQ(box, c.box);
        if (!box.empty()) {
            // A pixel on the crosshair's top arm; the red tank's tint leaves only the red channel
            // of the white picture.
            Rgb arm = screen.at(box.left + 7, box.top + 1);
            EXPECT_EQ(arm.r, 255) << "a white arm, tinted red";
            EXPECT_EQ(arm.g + arm.b, 0);
        }
    }
}

TEST_F(TankDrawing, TheGunTurnsAboutTheCentreOverTheBody) {
    struct Case {
        double angle;
        Box box;  // of gun and body, without bar and crosshair
    };
    // The body alone covers [388, 411] x [296, 306]; the gun is 4 by 16 pixels.
    for (Case c : {Case{90, {388, 284, 411, 306}}, Case{0, {388, 296, 415, 306}}, Case{180, {384, 296, 411, 306}}}) {
        only(true, true, false);
        Tank t(1, 0, 0, 1, 400, 300);
        t.health = 0;
        t.angle = c.angle;
        clearToBackdrop();
        t.draw();
        ScreenPixels screen;
        // The gun is anchored at its bottom centre on the tank's middle, so at 0 degrees it
        // reaches 400 + 15 = 415 on the right and at 180 it reaches 384 on the left.
        EXPECT_EQ(screen.boxNot(BACKDROP), c.box) << c.angle;
    }
    only(true, false, false);
    Tank t(1, 0, 0, 1, 400, 300);
    t.health = 0;
    t.angle = 90;
    clearToBackdrop();
    t.draw();
    ScreenPixels screen;
    EXPECT_EQ(screen.boxNot(BACKDROP), (Box{398, 284, 401, 299})) << "the gun alone, up from the centre";
}

TEST_F(TankDrawing, EachTankIsTintedInItsOwnColour) {
    Tank red(1, 0, 0, 1, 200, 300), blue(0, 0.4f, 1, 1, 600, 300);
    for (Tank* t : {&red, &blue}) {
        t->angle = 90;
        t->health = 0;
    }
    clearToBackdrop();
    red.draw();
    blue.draw();
    ScreenPixels screen;
    // Each window is 100 pixels wide around its tank; the box reaches up to 233 because the
    // crosshair at angle 90 lies 60 pixels above the tank.
    Box redPart = drawnIn(screen, 150, 200, 250, 320), bluePart = drawnIn(screen, 550, 200, 650, 320);
    EXPECT_EQ(redPart, (Box{188, 233, 211, 306}));
    EXPECT_EQ(bluePart, (Box{588, 233, 611, 306}));
    for (int y = 200; y <= 320; y++)
        for (int x = 150; x <= 250; x++) {
            // d is the same offset in the blue tank's window, 400 pixels to the right.
            Rgb c = screen.at(x, y), d = screen.at(x + 400, y);
            if (!isBackdrop(c)) {
                EXPECT_TRUE(c.g == 0 && c.b == 0 && c.r > 0) << x << ", " << y << " " << c;
            }
            if (!isBackdrop(d)) {
                EXPECT_TRUE(d.r == 0 && d.b > 0) << x + 400 << ", " << y << " " << d;
                // The 0.4 green of the tint is rounded per pixel, hence the tolerance of 1.5.
                EXPECT_NEAR(d.g, 0.4 * d.b, 1.5) << x + 400 << ", " << y << " " << d;
            }
        }
}

// The bar magnified ten times, so that its length shows to a tenth of a pixel.
TEST_F(TankDrawing, TheHealthBarShortensAndTurnsFromGreenToRed) {
    struct Case {
        double health;
        int length;  // tenths of a pixel
        Rgb color;
    };
    only(false, false, false);
    // The length is 1.8 tenths per point of health, 180 at full health. The colour runs from dark
    // green through yellow at 50 to red, with no blue.
    for (Case c : {Case{100, 180, {0, 153, 0}}, Case{75, 135, {128, 204, 0}}, Case{50, 90, {255, 255, 0}},
                   Case{25, 45, {255, 128, 0}}, Case{10, 18, {255, 51, 0}}}) {
        SCOPED_TRACE(c.health);
        // At (40, 20), magnified ten times, the frame covers 300..499 by 280..319, that is 20 by 4
        // pixels at normal size, and the bar starts one pixel inside it.
        Tank t(1, 1, 1, 1, 40, 20);
        t.health = c.health;
        clearToBackdrop();
        // Texturing is switched on before drawing so the check below can tell that draw turns it
        // off.
        glScalef(10, 10, 1);
        glEnable(GL_TEXTURE_2D);
        t.draw();
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "texturing off for the bar";
        glLoadIdentity();
        ScreenPixels screen;
        auto matches = [&](Rgb p) {
            return std::abs(p.r - c.color.r) <= 1 && std::abs(p.g - c.color.g) <= 1 && p.b == 0;
        };
        EXPECT_EQ(drawnIn(screen, 0, 0, 799, 599, matches), (Box{310, 290, 310 + c.length - 1, 309}));
        auto black = [](Rgb p) { return p.r == 0 && p.g == 0 && p.b == 0; };
        EXPECT_EQ(drawnIn(screen, 0, 0, 799, 599, [&](Rgb p) { return black(p) || matches(p); }),
                  (Box{300, 280, 499, 319}))
            << "on a black frame";
        // The first pixel past the expected end is frame black, so the bar is not longer than
        // expected.
        EXPECT_TRUE(black(screen.at(310 + c.length, 300)));
    }
}

TEST_F(TankDrawing, ADestroyedTankShowsNoBar) {
    only(false, false, false);
    // Zero and negative health both count as destroyed.
    for (double health : {0.0, -12.0}) {
        Tank t(1, 1, 1, 1, 400, 300);
        t.health = health;
        clearToBackdrop();
        t.draw();
        EXPECT_TRUE(ScreenPixels().boxNot(BACKDROP).empty()) << health;
    }
}

std::set<GLuint> liveTextures() {
    std::set<GLuint> names;
    // Probes each name from 1 to 4095; textures named outside that range would go unseen.
    for (GLuint name = 1; name < 4096; name++)
        if (glIsTexture(name)) names.insert(name);
    return names;
}

TEST(TankPictures, ComeAndGoWithTheFieldPicturesWhateverTanksThereAre) {
    MessageRecorder messages;
    ASSERT_EQ(Tank::tankBodySprite, nullptr);
    // The baseline makes the final check cover every texture the load created, not just the three
    // sprites' own.
    std::set<GLuint> before = liveTextures();
    auto early = std::make_unique<Tank>(1, 0, 0, 1, 0, 0);
    // Construction reads the static pointers but loads nothing itself.
    EXPECT_EQ(Tank::tankBodySprite, nullptr) << "a tank loads nothing";
    loadFieldPictures();
    const Sprite* body = Tank::tankBodySprite;
    const Sprite* gun = Tank::tankGunSprite;
    const Sprite* crosshair = Tank::tankCrosshairSprite;
    ASSERT_NE(body, nullptr);
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(crosshair, nullptr);
    EXPECT_EQ(messages.messages(), std::vector<std::string>{});
    std::set<GLuint> names = {body->texture, gun->texture, crosshair->texture};

    EXPECT_EQ(body->blendMode, BLEND_ALPHA_TEST) << "masked";
    EXPECT_EQ(body->anchorX, 0.5f);
    EXPECT_EQ(body->anchorY, 0.5f);
    EXPECT_FALSE(gun->hasAlpha) << "opaque";
    EXPECT_EQ(gun->blendMode, BLEND_ALPHA);
    EXPECT_EQ(gun->anchorX, 0.5f);
    EXPECT_EQ(gun->anchorY, 1.0f);
    EXPECT_EQ(crosshair->blendMode, BLEND_ALPHA_TEST);
    EXPECT_EQ(crosshair->anchorX, 0.5f);
    EXPECT_EQ(crosshair->anchorY, 0.5f);

    // As a player replaces its tank between rounds, and the last one goes.
    early.reset();
    auto later = std::make_unique<Tank>(0, 1, 0, 1, 0, 0);
    later.reset();
    // Destroying tanks leaves the shared sprites and their textures in place; only
    // releaseFieldPictures deletes them.
    EXPECT_EQ(Tank::tankBodySprite, body);
    EXPECT_EQ(Tank::tankGunSprite, gun);
    EXPECT_EQ(Tank::tankCrosshairSprite, crosshair);
    for (GLuint name : names) EXPECT_TRUE(glIsTexture(name));

    releaseFieldPictures();
    EXPECT_EQ(Tank::tankBodySprite, nullptr);
    EXPECT_EQ(Tank::tankGunSprite, nullptr);
    EXPECT_EQ(Tank::tankCrosshairSprite, nullptr);
    for (GLuint name : names) EXPECT_FALSE(glIsTexture(name)) << name;
    EXPECT_EQ(liveTextures(), before);
}

TEST(TankPictures, WithoutThemTheTankStillWorksAndShowsItsBar) {
    MessageRecorder messages;
    std::string saved = programFolder;
    {
        TempDir empty;
        // An empty folder makes every picture load fail; the folder is restored before anything
        // else can use it.
        programFolder = empty.path() + "/";
        loadFieldPictures();
        programFolder = saved;
        std::vector<std::string> tankMessages;
        // Shield pictures under the same folder also fail, so they are filtered out to keep the
        // check to the tank's three.
        for (const std::string& m : messages.messages())
            if (m.find("gfx/tanks/") != std::string::npos && m.find("shield") == std::string::npos)
                tankMessages.push_back(m);
        EXPECT_EQ(tankMessages, (std::vector<std::string>{"Unable to load bitmap 'gfx/tanks/body.tga'",
                                                          "Unable to load bitmap 'gfx/tanks/gun.tga'",
                                                          "Unable to load bitmap 'gfx/tanks/crosshair.tga'"}));
        EXPECT_EQ(Tank::tankBodySprite, nullptr);
        EXPECT_EQ(Tank::tankGunSprite, nullptr);
        EXPECT_EQ(Tank::tankCrosshairSprite, nullptr);
        Tank t(1, 0, 0, 1, 400, 300);
        t.update(10);
        clearToBackdrop();
        t.draw();
        // With no sprites the bar alone is drawn, 20 by 4 pixels, centred under the tank and 8
        // pixels below it.
        EXPECT_EQ(ScreenPixels().boxNot(BACKDROP), (Box{390, 308, 409, 311})) << "only the bar";
    }
    // Called after TempDir has gone, which is enough because nothing was loaded from it.
    releaseFieldPictures();
}

}  // namespace
