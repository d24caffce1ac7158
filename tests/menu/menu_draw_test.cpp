// Where a page draws its entries, each transition kind, the bar, shadows and text placement.
#include <allegro.h>

#include <cmath>

#include "framework/sprite.h"
#include "menu/multi_option.h"
#include "menu/static_image.h"
#include "menu_test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

using MenuDraw = MenuTest;

// Checks where the entry's place() maps the local point (localX, localY) on screen, to within a
// thousandth of a pixel; the what label names the failing check.
void expectAt(const RecordingOption* entry, float localX, float localY, float screenX, float screenY,
              const char* what) {
    float sx, sy;
    entry->place(localX, localY, sx, sy);
    EXPECT_NEAR(sx, screenX, 1e-3) << what;
    EXPECT_NEAR(sy, screenY, 1e-3) << what;
}

TEST_F(MenuDraw, EntriesStandOneBelowTheOtherAroundTheCentre) {
    Menu page(400, 300);
    RecordingOption* a = new RecordingOption("A", 0, 35);
    RecordingOption* b = new RecordingOption("B", 15, 15);
    RecordingOption* c = new RecordingOption("C", 7, 25);
    // Each entry gets start 0 and length 30 in both directions, appearing by kind 2 and
    // disappearing by kind 6.
    for (RecordingOption* e : {a, b, c}) page.addOption(e, {0, 30, 2}, {0, 30, 6});
    page.transitionTo(MENU_SHOWN);
    showPage(&page);
    page.draw();
    // Height 97: the list starts 48.5 above the centre.
    expectAt(a, 0, 0, 400, 251.5f, "A");
    // B lies below A's 35 and its own top 15: 251.5 + 35 + 15 = 301.5; C adds B's 30 and its own 7
    // for 323.5.
    expectAt(b, 0, 0, 400, 301.5f, "B");
    expectAt(c, 0, 0, 400, 323.5f, "C");
    expectAt(c, 100, 0, 500, 323.5f, "no transform while shown");

    float m[16];
    // Elements 12 and 13 of OpenGL's column-major modelview matrix are the x and y translation,
    // which must be zero again once the page has drawn.
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 0) << "the page restores the matrix";
    EXPECT_EQ(m[13], 0);

    page.transitionTo(MENU_HIDDEN);
    for (int i = 0; i < 10; i++) page.update(10);
    ASSERT_EQ(page.state, MENU_HIDDEN);
    int before = a->draws;
    page.draw();
    EXPECT_EQ(a->draws, before) << "a hidden page draws nothing";
}

TEST_F(MenuDraw, EntriesKeepTheirPlacesWhileOthersAreStillComingIn) {
    Menu page(400, 300);
    RecordingOption* late = new RecordingOption("Late", 0, 35);
    RecordingOption* quick = new RecordingOption("Quick", 15, 15);
    RecordingOption* sliding = new RecordingOption("Sliding", 15, 15);
    page.addOption(late, {20, 10, 4}, {0, 30, 6});
    page.addOption(quick, {0, 5, 3}, {0, 30, 6});
    page.addOption(sliding, {0, 30, 2}, {0, 30, 6});
    page.transitionTo(MENU_SHOWN);
    page.update(10);
    page.draw();
    EXPECT_EQ(late->draws, 0) << "its start has not come";
    // Height 95: quick's place is 300 - 47.5 + 35 + 15.
    expectAt(quick, 0, 0, 400, 302.5f, "arrived, at rest");
    // Late still counts in the height, so sliding's place is 252.5 + 35 + 30 + 15 = 332.5; after
    // 10 of its 30 its kind-2 offset is 800 × 2/3 to the left.
    expectAt(sliding, 0, 0, 400 - 800 * (2.0f / 3), 332.5f, "a third of the way in");
}

// The transform of each kind at progress e, as seen at two points of the entry.
void expectTransform(const RecordingOption* entry, int kind, float e, const std::string& what) {
    const float bx = 400, by = 300;
    float ox = bx, oy = by, px = bx + 100, py = by;
    // Kinds without a case, 0, 1 and 9 in the caller, leave the entry at rest at both points.
    switch (kind) {
    // Kinds 2 to 5 slide in linearly from 800 left or right, or 600 above or below; at e = 0.25
    // kind 2 puts the origin at 400 - 600 = -200.
    case 2: ox -= 800 * (1 - e); px -= 800 * (1 - e); break;
    case 3: ox += 800 * (1 - e); px += 800 * (1 - e); break;
    case 4: oy -= 600 * (1 - e); py -= 600 * (1 - e); break;
    case 5: oy += 600 * (1 - e); py += 600 * (1 - e); break;
    // Kind 6 scales by e² about the origin, which stays put: at e = 0.5 the point 100 to the right
    // lands at 400 + 25 = 425.
    case 6: px = bx + 100 * e * e; break;
    // Kind 7 scales by e², turns by a full circle times e and adds an offset shrinking from (-300,
    // -200): at e = 0.5, s = 0.25 and the angle is π, so the origin is at (343.75, 275) and the
    // second point at (318.75, 275).
    case 7: {
        float s = e * e, angle = 2 * static_cast<float>(M_PI) * e;
        float tx = -300 * (1 - s), ty = -200 * (1 - e);
        ox = bx + s * tx;
        oy = by + s * ty;
        px = bx + s * (100 * std::cos(angle) + tx);
        py = by + s * (100 * std::sin(angle) + ty);
        break;
    }
    default: break;
    }
    float sx, sy;
    entry->place(0, 0, sx, sy);
    EXPECT_NEAR(sx, ox, 2e-3) << what;
    EXPECT_NEAR(sy, oy, 2e-3) << what;
    entry->place(100, 0, sx, sy);
    EXPECT_NEAR(sx, px, 2e-3) << what;
    EXPECT_NEAR(sy, py, 2e-3) << what;
}

TEST_F(MenuDraw, EveryKindAppearsAndDisappearsByItsTransform) {
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 9}) {
        for (float e : {0.25f, 0.5f, 0.75f, 1.0f}) {
            Menu page(400, 300);
            RecordingOption* entry = new RecordingOption("Entry", 15, 15);
            page.addOption(entry, {0, 40, kind}, {0, 40, kind});
            std::string what = "kind " + std::to_string(kind) + " at " + std::to_string(e);

            page.transitionTo(MENU_SHOWN);
            // An update of 40 × e gives progress e; even at e = 1 the page still reports
            // appearing, so the end of the transform is checked too.
            page.update(40 * e);
            ASSERT_EQ(page.state, MENU_APPEARING);
            page.draw();
            expectTransform(entry, kind, e, what + " appearing");

            page.transitionTo(MENU_HIDDEN);
            // Disappearing plays the appearance backwards: after 40 × (1 - e) of it the entry must
            // look as it did at progress e, and at e = 1 no time passes.
            if (e < 1) page.update(40 * (1 - e));
            ASSERT_EQ(page.state, MENU_DISAPPEARING);
            page.draw();
            expectTransform(entry, kind, e, what + " disappearing");
        }
    }
}

TEST_F(MenuDraw, ShownPagesDrawEntriesWhoseDisappearanceWouldStillReachThem) {
    Menu page(400, 300);
    RecordingOption* early = new RecordingOption("Early");
    RecordingOption* late = new RecordingOption("Late");
    page.addOption(early, {0, 10, 0}, {0, 10, 6});
    page.addOption(late, {0, 10, 0}, {30, 10, 6});
    page.transitionTo(MENU_SHOWN);
    showPage(&page);
    page.draw();
    EXPECT_EQ(early->draws, 0) << "0 + 10 + 10 does not pass the disappear length of 40";
    EXPECT_EQ(late->draws, 1);
}

TEST_F(MenuDraw, ATransitionWithoutLengthHasTheEntryAtRest) {
    Menu page(400, 300);
    RecordingOption* entry = new RecordingOption("Entry", 15, 15);
    page.addOption(entry, {5, 0, 2}, {5, 0, 7});
    // This entry's length of 30 keeps the page transitioning while the zero-length one is drawn.
    page.addOption(new RecordingOption, {0, 30, 0}, {0, 30, 0});
    page.transitionTo(MENU_SHOWN);
    page.update(1);
    page.draw();
    // After only 1, before its start of 5, the zero-length entry is already at rest, unmoved by
    // kind 2: the local 100 maps to 500.
    expectAt(entry, 100, 0, 500, 285, "appearing");
    page.transitionTo(MENU_HIDDEN);
    page.update(10);
    page.draw();
    expectAt(entry, 100, 0, 500, 285, "disappearing");
    EXPECT_EQ(entry->draws, 2);
}

// Entry text and shadow colours that hide one or the other.
void paint(MenuOption* entry, float textAlpha, float shadowAlpha) {
    // White text and shadow whose alphas alone decide which layer shows; an alpha of 0 keeps that
    // layer off the screen.
    for (int i = 0; i < 3; i++) {
        entry->textColor[i] = 1;
        entry->shadowColor[i] = 1;
    }
    entry->textColor[3] = textAlpha;
    entry->shadowColor[3] = shadowAlpha;
}

TEST_F(MenuDraw, TheHighlightBarIs480By30WhateverTheScale) {
    BackBuffer buffer;
    MenuOption entry("Highlighted", 15, 15, nullptr);
    paint(&entry, 0, 0);
    // Scale 0.8 and invisible text leave only the bar lit, to show it keeps its 480 by 30 size.
    entry.scale = 0.8;
    entry.highlighted = true;
    struct Case {
        double x, y;
        int left, top, right, bottom;
    };
    // The bar follows the exact place; only the text is put on whole pixels.
    for (Case c : {Case{400, 300, 160, 285, 639, 314}, Case{400.7, 300.7, 161, 286, 640, 315}}) {
        buffer.clear();
        entry.draw(c.x, c.y);
        buffer.read();
        int l, t, r, b;
        ASSERT_TRUE(buffer.litBox(l, t, r, b));
        EXPECT_EQ(l, c.left);
        EXPECT_EQ(t, c.top);
        EXPECT_EQ(r, c.right);
        EXPECT_EQ(b, c.bottom);
        const unsigned char* p = buffer.at(400, 300);
        EXPECT_NEAR(p[0], 77, 1);
        EXPECT_NEAR(p[1], 128, 1);
        EXPECT_EQ(p[2], 255);
    }
    entry.highlighted = false;
    buffer.clear();
    entry.draw(400, 300);
    buffer.read();
    int l, t, r, b;
    EXPECT_FALSE(buffer.litBox(l, t, r, b)) << "no bar without the highlight";
}

TEST_F(MenuDraw, ThePageDrawsTheBarBehindItsHighlightedEntry) {
    BackBuffer buffer;
    Menu page(400, 300);
    MenuOption* entry = new MenuOption("One", 15, 15, nullptr);
    paint(entry, 0, 0);
    page.addOption(entry, {0, 30, 6}, {0, 30, 6});
    page.transitionTo(MENU_SHOWN);
    showPage(&page);
    buffer.clear();
    page.draw();
    buffer.read();
    int l, t, r, b;
    ASSERT_TRUE(buffer.litBox(l, t, r, b));
    EXPECT_EQ(l, 160);
    EXPECT_EQ(t, 285);
    EXPECT_EQ(r, 639);
    EXPECT_EQ(b, 314);

    // Half-way through its zoom the bar is a quarter of its size.
    page.transitionTo(MENU_HIDDEN);
    page.update(15);
    buffer.clear();
    page.draw();
    buffer.read();
    ASSERT_TRUE(buffer.litBox(l, t, r, b));
    // Kind 6 at progress 0.5 scales by 0.25: 120 wide, 340 to 459, and 7.5 tall around 300, so top
    // and bottom may round by a pixel.
    EXPECT_EQ(l, 340);
    EXPECT_EQ(r, 459);
    EXPECT_NEAR(t, 296, 1);
    EXPECT_NEAR(b, 303, 1);
}

TEST_F(MenuDraw, TheShadowLiesTwoPixelsRightAndDownUnderTheText) {
    BackBuffer text, shadow, both;
    MenuOption entry("Shadowed text", 15, 15, nullptr);
    entry.scale = 0.6;
    paint(&entry, 1, 0);
    text.clear();
    entry.draw(400, 300);
    text.read();
    paint(&entry, 0, 1);
    shadow.clear();
    entry.draw(400, 300);
    shadow.read();

    int lit = 0;
    // Rows and columns stop two short of 600 and 800 so the shifted shadow read stays inside;
    // every text pixel must equal the shadow pixel two right and two down.
    for (int y = 0; y < 598; y++)
        for (int x = 0; x < 798; x++) {
            ASSERT_EQ(text.at(x, y)[0], shadow.at(x + 2, y + 2)[0]) << x << "," << y;
            if (text.lit(x, y)) lit++;
        }
    EXPECT_GT(lit, 500);

    // Shadow green, text red: the text is drawn over its shadow.
    entry.textColor[0] = 1, entry.textColor[1] = 0, entry.textColor[2] = 0, entry.textColor[3] = 1;
    entry.shadowColor[0] = 0, entry.shadowColor[1] = 1, entry.shadowColor[2] = 0, entry.shadowColor[3] = 1;
    both.clear();
    entry.draw(400, 300);
    both.read();
    int overlaps = 0;
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++)
            if (text.at(x, y)[0] == 255 && shadow.at(x, y)[0] == 255) {
                overlaps++;
                EXPECT_EQ(both.at(x, y)[0], 255);
                EXPECT_EQ(both.at(x, y)[1], 0);
            }
    EXPECT_GT(overlaps, 50);
}

TEST_F(MenuDraw, TextSitsOnWholePixels) {
    BackBuffer exact, fraction, next;
    MenuOption entry("Whole pixels", 15, 15, nullptr);
    exact.clear();
    entry.draw(410, 320);
    exact.read();
    fraction.clear();
    entry.draw(410.7, 320.2);
    fraction.read();
    next.clear();
    entry.draw(411, 320);
    next.read();
    // 410.7 draws like 410, not 411, so the fraction is cut off rather than rounded.
    EXPECT_TRUE(exact.pixels == fraction.pixels) << "the fraction is dropped";
    EXPECT_FALSE(exact.pixels == next.pixels);
}

TEST_F(MenuDraw, AMultipleChoiceShowsItsLabelLeftAndItsValueRight) {
    BackBuffer buffer;
    int value = 1;
    MultiOption entry("Clouds", &value, "Off,On", 15, 15, nullptr, nullptr);
    struct Case {
        float textAlpha, shadowAlpha;
        int leftEnd, rightEnd;
    };
    // The shadow-only case lies two pixels right of the text-only one; each end allows 6 pixels of
    // slack.
    for (Case c : {Case{1, 0, 400 - 235, 400 + 233}, Case{0, 1, 400 - 233, 400 + 235}}) {
        paint(&entry, c.textAlpha, c.shadowAlpha);
        buffer.clear();
        entry.draw(400, 300);
        buffer.read();
        int l, t, r, b;
        ASSERT_TRUE(buffer.litBox(l, t, r, b));
        EXPECT_GE(l, c.leftEnd);
        EXPECT_LE(l, c.leftEnd + 6);
        EXPECT_LE(r, c.rightEnd);
        EXPECT_GE(r, c.rightEnd - 6);
        EXPECT_FALSE(buffer.lit(400, 300)) << "nothing in between";
    }
    // The value's name is the one drawn: "On" is narrower than "Off".
    auto leftOfValue = [&]() {
        buffer.clear();
        entry.draw(400, 300);
        buffer.read();
        // Scans from just right of the centre, rows 280 to 319, for the first lit column: the left
        // edge of the value.
        for (int x = 401; x < 800; x++)
            for (int y = 280; y < 320; y++)
                if (buffer.lit(x, y)) return x;
        return -1;
    };
    paint(&entry, 1, 0);
    int on = leftOfValue();
    value = 0;
    int off = leftOfValue();
    // With the value's right end fixed, the narrower On starts further right than Off.
    EXPECT_LT(off, on);
    EXPECT_GT(on, 600);
}

TEST_F(MenuDraw, APictureIsDrawnCentredAtItsOwnSizeWhateverItsAnchor) {
    BackBuffer buffer;
    struct Case {
        int w, h;
        SpriteSetup setup;
        int left, top, right, bottom;
    };
    // A 20 by 10 picture at (400, 300) covers 390 to 409 and 295 to 304; the 40 by 20 one with
    // setup {1, 1} is centred the same way, 380 to 419 and 290 to 309.
    for (Case c : {Case{20, 10, SpriteSetup(), 390, 295, 409, 304}, Case{40, 20, {1, 1}, 380, 290, 419, 309}}) {
        SCOPED_TRACE(c.w);
        BITMAP* red = create_bitmap_ex(32, c.w, c.h);
        clear_to_color(red, makecol32(255, 0, 0));
        const Sprite* picture = Sprite::fromBitmap(red, SPRITE_OPAQUE, c.setup);
        destroy_bitmap(red);
        ASSERT_NE(picture, nullptr);
        StaticImage image(picture, 10, 10);
        EXPECT_FALSE(image.isSelectable());
        buffer.clear();
        image.draw(400, 300);
        buffer.read();
        int l, t, r, b;
        ASSERT_TRUE(buffer.litBox(l, t, r, b));
        EXPECT_EQ(l, c.left);
        EXPECT_EQ(t, c.top);
        EXPECT_EQ(r, c.right);
        EXPECT_EQ(b, c.bottom);
        EXPECT_EQ(buffer.at(400, 300)[0], 255);
    }

    StaticImage missing(nullptr, 10, 10);
    buffer.clear();
    missing.draw(400, 300);
    buffer.read();
    int l, t, r, b;
    EXPECT_FALSE(buffer.litBox(l, t, r, b)) << "a missing picture draws nothing";
}

}  // namespace
