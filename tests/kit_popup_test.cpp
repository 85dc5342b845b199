/*
 * Opens popups from templates and follows them and their dimmer from the opening to their
 * destruction. An opener instantiates its template under the canvas at scale zero, and opening the
 * popup adds a "PopupBackground" object behind it that fades in. Closing lets pointer input
 * through at once, fades the dimmer out and destroys both about half a second later. Objects are
 * looked up by name, since the openers hand nothing back to the tests. PlayPopup adds three stars
 * coloured by the number achieved.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/UI/Kit/PlayPopup.h"
#include "Assets/Scripts/UI/Kit/PlayPopupOpener.h"
#include "Assets/Scripts/UI/Kit/Popup.h"
#include "Assets/Scripts/UI/Kit/PopupOpener.h"
#include "kit_fixture.h"
#include "platform/core/template.h"

using namespace platform;
using namespace Velmora::Corvanth::UI;

namespace {

// The two colours differ from each other and from white, the colour of an untouched image, so a
// star that was never set can be recognised.
constexpr Color kOn{1, 0.8f, 0.2f, 1};
constexpr Color kOff{0.4f, 0.4f, 0.4f, 1};
// Left of and below the popup's panel, where only the dimmer lies over the canvas.
constexpr Vec2 kBesidePanel{100, 100};

class KitPopupTest : public KitFixture {
  protected:
    // A 400x400 panel whose state machine opens in "Open" and can play "Close".
    Template PopupTemplate(bool play, bool withMachine = true) {
        // The flags are captured by value because the template runs later, when the opener opens
        // the popup and this call has long returned.
        return Template("Popup", [play, withMachine](Ref<Object> parent) {
            auto root = Object::Create("Popup", parent);
            EnsureUIRect(*root)->SetSizeDelta({400, 400});
            root->AddComponent<Image>();
            if (withMachine) {
                auto states = root->AddComponent<AnimationStateMachine>();
                states->AddState(State("Open"));
                states->AddState(State("Close"));
            }
            if (!play) {
                root->AddComponent<Popup>();
                return root;
            }
            auto popup = root->AddComponent<PlayPopup>();
            popup->enabledColor = kOn;
            popup->disabledColor = kOff;
            popup->leftStarImage = Object::Create("Left", root)->AddComponent<Image>();
            popup->middleStarImage = Object::Create("Middle", root)->AddComponent<Image>();
            popup->rightStarImage = Object::Create("Right", root)->AddComponent<Image>();
            return root;
        });
    }
    template <class Opener>
    Ref<Opener> AddOpener(Template popup) {
        auto opener = Object::Create("Opener", canvas)->AddComponent<Opener>();
        opener->popupTemplate = std::move(popup);
        // Gives the opener its first frame before a test calls OpenPopup.
        tw.Step();
        return opener;
    }
    std::vector<Ref<Object>> Named(const char* name) {
        std::vector<Ref<Object>> out;
        // An object marked for destruction can still be in the list, as can empty slots. Leaving
        // out both makes the counts reflect what survives.
        for (auto* o : tw.world().objects())
            if (o && o->name() == name && !o->IsDestroyRequested()) out.push_back(o->ref());
        return out;
    }
    std::vector<Color> Stars(const Ref<Object>& popup) {
        std::vector<Color> out;
        for (const char* name : {"Left", "Middle", "Right"})
            out.push_back(popup->FindChild(name)->GetComponent<Image>()->color());
        return out;
    }
};

}  // namespace

TEST_F(KitPopupTest, OpeningAddsAFadingDimmerDirectlyBehindThePopup) {
    // An older sibling makes sure that the dimmer is placed right before the popup, and not simply
    // first under the canvas. Later siblings are drawn on top.
    Object::Create("Earlier", canvas);
    AddOpener<PopupOpener>(PopupTemplate(false))->OpenPopup();
    auto popup = Named("Popup").at(0);
    EXPECT_EQ(popup->parent(), canvas);
    EXPECT_EQ(popup->transform().localScale(), (Vec3{0, 0, 0}));
    auto dimmer = Named("PopupBackground").at(0);
    EXPECT_EQ(dimmer->parent(), canvas);
    EXPECT_EQ(dimmer->siblingIndex() + 1, popup->siblingIndex());
    EXPECT_EQ(dimmer->GetComponent<UIRect>()->sizeDelta(), canvas->GetComponent<UIRect>()->sizeDelta());

    auto image = dimmer->GetComponent<Image>();
    // The fade works on the rendered alpha and leaves the image's colour white. The dark tint is
    // in the sprite's texture.
    EXPECT_EQ(image->renderedAlpha(), 0);
    EXPECT_EQ(image->color(), Color::White());
    Color pixel = image->sprite()->texture()->GetPixel(0, 0);
    // The tolerance is half of one 8-bit colour step, since the texture stores rounded channels.
    EXPECT_NEAR(pixel.r, 10.0f / 255, 0.5f / 255);
    EXPECT_NEAR(pixel.a, 0.6f, 0.5f / 255);
    tw.StepSeconds(0.2);
    EXPECT_NEAR(image->renderedAlpha(), 0.5f, 0.05f);
    tw.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(image->renderedAlpha(), 1);
}

TEST_F(KitPopupTest, ATapOnTheDimmerClosesThePopupAndLetsTheNextTapThrough) {
    int under = 0;
    // Subtracting kCentre turns the screen point into an anchored position: (100, 100) becomes
    // (-440, -860). The panel's size of 400 covers x from 340 to 740, so the point lies well
    // outside it.
    auto behind = AddImage("Behind", kBesidePanel - kCentre)->object().AddComponent<Button>();
    behind->onClick.AddListener([&] { ++under; });
    AddOpener<PopupOpener>(PopupTemplate(false))->OpenPopup();
    auto popup = Named("Popup").at(0);
    auto dimmer = Named("PopupBackground").at(0);
    tw.StepSeconds(0.5);
    tw.Tap(kBesidePanel);
    tw.Step(2);
    EXPECT_EQ(under, 0);
    EXPECT_EQ(popup->GetComponent<AnimationStateMachine>()->CurrentStateName(), "Close");
    // The dimmer is still fading out at this moment, so the tap reaches the button because the
    // dimmer no longer takes input, not because it is gone.
    tw.Tap(kBesidePanel);
    tw.Step(2);
    EXPECT_EQ(under, 1);
    tw.StepSeconds(0.5);
    EXPECT_FALSE(popup);
    EXPECT_FALSE(dimmer);
}

TEST_F(KitPopupTest, TheDimmerKeepsItsColourUnderAHoverAndAPress) {
    AddOpener<PopupOpener>(PopupTemplate(false))->OpenPopup();
    auto dimmer = Named("PopupBackground").at(0)->GetComponent<Image>();
    tw.StepSeconds(0.4);
    tw.PointerMove(kBesidePanel);
    tw.Step();
    EXPECT_EQ(dimmer->DrawColor(), Color::White()) << "hovered";
    tw.PointerDown(kBesidePanel);
    tw.Step();
    EXPECT_EQ(dimmer->DrawColor(), Color::White()) << "pressed";
}

TEST_F(KitPopupTest, CloseOutsideOpenOrWithoutAStateMachineStillFadesAndDestroys) {
    // Close must not depend on the machine being in "Open": the first round puts it in "Close"
    // beforehand, the second has no machine. Each round has to end with its popup destroyed, or
    // the lookup by name would find the old one.
    for (bool withMachine : {true, false}) {
        AddOpener<PopupOpener>(PopupTemplate(false, withMachine))->OpenPopup();
        auto popup = Named("Popup").at(0);
        auto dimmer = Named("PopupBackground").at(0);
        if (withMachine) popup->GetComponent<AnimationStateMachine>()->Play("Close");
        popup->GetComponent<Popup>()->Close();
        // Checked before any step, so input has to be let through within the Close call itself.
        EXPECT_FALSE(dimmer->GetComponent<Image>()->raycastTarget);
        tw.StepSeconds(0.45);
        EXPECT_TRUE(popup) << withMachine;
        tw.StepSeconds(0.1);
        EXPECT_FALSE(popup) << withMachine;
        EXPECT_FALSE(dimmer) << withMachine;
    }
}

TEST_F(KitPopupTest, OpeningTwiceReplacesTheDimmer) {
    AddOpener<PopupOpener>(PopupTemplate(false))->OpenPopup();
    auto popup = Named("Popup").at(0);
    // OpenPopup has already opened it once. If the first dimmer were merely forgotten, it would
    // outlive the popup.
    popup->GetComponent<Popup>()->Open();
    tw.Step();
    EXPECT_EQ(Named("PopupBackground").size(), 1u);
    popup->GetComponent<Popup>()->Close();
    tw.StepSeconds(0.6);
    EXPECT_TRUE(Named("PopupBackground").empty());
}

TEST_F(KitPopupTest, TwoOpeningsGiveTwoPopupsEachWithItsDimmer) {
    auto opener = AddOpener<PopupOpener>(PopupTemplate(false));
    opener->OpenPopup();
    opener->OpenPopup();
    auto popups = Named("Popup");
    ASSERT_EQ(popups.size(), 2u);
    ASSERT_EQ(Named("PopupBackground").size(), 2u);
    for (auto& p : popups)
        EXPECT_EQ(canvas->child(p->siblingIndex() - 1)->name(), "PopupBackground");
}

TEST_F(KitPopupTest, StarsFollowTheCountAndIgnoreCountsOutOfRange) {
    auto opener = AddOpener<PlayPopupOpener>(PopupTemplate(true));
    opener->OpenPopup();
    auto popup = Named("Popup").at(0);
    EXPECT_EQ(Stars(popup), (std::vector<Color>{kOff, kOff, kOff}));
    // The rows run in order on one popup. The counts 4 and -1 are out of range and must leave the
    // colours of the row before them, so moving a row changes what is expected.
    struct Case {
        int stars;
        std::vector<Color> colours;
    } cases[] = {{3, {kOn, kOn, kOn}},  {1, {kOn, kOff, kOff}}, {4, {kOn, kOff, kOff}},
                 {2, {kOn, kOn, kOff}}, {-1, {kOn, kOn, kOff}}, {0, {kOff, kOff, kOff}}};
    for (const auto& c : cases) {
        popup->GetComponent<PlayPopup>()->SetAchievedStars(c.stars);
        EXPECT_EQ(Stars(popup), c.colours) << c.stars;
    }
}

TEST_F(KitPopupTest, WithoutACanvasObjectTheDimmerStaysOutsideAndTheStarsAreSkipped) {
    // The opener still puts the popup under this object, but the lookup by the name "Canvas" now
    // fails. So the dimmer has no parent, and the stars keep their initial white instead of even
    // being set to kOff.
    canvas->SetName("Screen");
    auto opener = AddOpener<PlayPopupOpener>(PopupTemplate(true));
    opener->starsObtained = 3;
    opener->OpenPopup();
    auto popup = Named("Popup").at(0);
    EXPECT_FALSE(Named("PopupBackground").at(0)->parent());
    EXPECT_EQ(Stars(popup), (std::vector<Color>{Color::White(), Color::White(), Color::White()}));
}

TEST_F(KitPopupTest, ATemplateWithoutAPopupStaysShutAtScaleZero) {
    // This opener looks for a PlayPopup, and the template has a plain Popup. The object is created
    // and scaled to zero, but never opened, so no dimmer appears.
    auto opener = AddOpener<PlayPopupOpener>(PopupTemplate(false));
    opener->OpenPopup();
    auto popup = Named("Popup").at(0);
    EXPECT_EQ(popup->parent(), canvas);
    EXPECT_EQ(popup->transform().localScale(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(Named("PopupBackground").empty());
    // An empty template creates nothing, so the one popup is still that of the first opener.
    AddOpener<PopupOpener>(Template())->OpenPopup();
    EXPECT_EQ(Named("Popup").size(), 1u);
}
