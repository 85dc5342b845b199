#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/SortingOrders.h"
#include "Assets/Scripts/Core/TileView.h"
#include "Assets/Scripts/Managers/HomeMenuManager.h"
#include "Assets/Scripts/Managers/TutorialManager.h"
#include "Assets/Scripts/UI/TutorialUI.h"
#include "platform/headless/test_world.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "temp_dir.h"

// Hand-built "Home", "Gameplay" and "Elsewhere" scenes, each with a tutorial manager, over a store
// file that a relaunch keeps. "Home" has a home menu with its "Play Button" and, after it, the
// tutorial's view; "Gameplay" has a board list dealt from `board` and, after it, the view;
// "Elsewhere" only the view. Board letters: a capital is an uncovered tile, a small letter a covered
// one; 'a' is id 0.
class TutorialFixture : public ::testing::Test {
  protected:
    using TutorialManager = Velmora::Corvanth::Managers::TutorialManager;
    using TutorialUI = Velmora::Corvanth::UI::TutorialUI;
    using TileView = Velmora::Corvanth::Core::TileView;

    TutorialFixture() { Launch(); }

    // A new process: a fresh world over the same store file.
    void Launch() {
        tw.reset();
        tw = std::make_unique<platform::headless::TestWorld>(
            platform::headless::TestWorld::Options{.frameTime = 0.01, .prefsFile = dir / "prefs.json"});
        auto& world = tw->world();
        world.RegisterScene("Home", 1, [this] {
            AddManager();
            home = platform::Object::Create("HomeMenu")
                       ->AddComponent<Velmora::Corvanth::Managers::HomeMenuManager>();
            auto play = platform::Object::Create(playName);
            if (playHasCanvas) {
                auto canvas = play->AddComponent<platform::Canvas>();
                canvas->sortingLayerName = "Default";
                canvas->sortingOrder = 7;
            }
            home->playButton = play->AddComponent<platform::Button>();
            AddView();
        });
        world.RegisterScene("Gameplay", 2, [this] {
            AddManager();
            tiles.clear();
            auto grid =
                platform::Object::Create("GridManager")->AddComponent<Velmora::Corvanth::Core::GridManager>();
            for (int i = 0; i < static_cast<int>(board.size()); ++i) {
                const char c = board[static_cast<size_t>(i)];
                auto data = std::make_shared<Velmora::Corvanth::Core::TileData>(
                    std::tolower(c) - 'a', platform::Vec3Int{i, 0, 0}, platform::Vec3{2.0f * i, 0, 0});
                data->isClickable = std::isupper(static_cast<unsigned char>(c)) != 0;
                grid->AddTile(data);
                auto tile = platform::Object::Create("Tile")->AddComponent<TileView>();
                tile->Setup(data, nullptr, "Level_1");
                tiles.push_back(tile);
            }
            AddView();
        });
        world.RegisterScene("Elsewhere", 3, [this] {
            AddManager();
            AddView();
        });
    }

    void Open(const std::string& scene) {
        tw->world().LoadScene(scene);
        tw->Step();
    }

    static void AddManager() { platform::Object::Create("TutorialManager")->AddComponent<TutorialManager>(); }

    // The view as the game builds it, but with an overlay that has no button of its own.
    void AddView() {
        auto root = platform::Object::Create("Tutorial");
        auto canvas = root->AddComponent<platform::Canvas>();
        canvas->overrideSorting = true;
        canvas->sortingLayerName = "UI";
        canvas->sortingOrder = Velmora::Corvanth::Core::kTutorialViewOrder;
        view = root->AddComponent<TutorialUI>();
        view->darkOverlay = platform::Object::Create("Overlay", root)->AddComponent<platform::Image>();
        view->wrennaCharacter = platform::Object::Create("Picture", platform::Object::Create("Wrenna", root))
                                    ->AddComponent<platform::Image>();
        view->speechBubble = platform::Object::Create("Bubble", root);
        view->dialogueText =
            platform::Object::Create("Text", view->speechBubble)->AddComponent<platform::TextLabel>();
        view->continueButton = platform::Object::Create("Continue", root)->AddComponent<platform::Button>();
        view->wrennaIdle = idle;
        view->wrennaTalking = talking;
        view->speechBubble->SetActive(false);
    }

    static std::shared_ptr<platform::Sprite> Picture() {
        return platform::Sprite::Create(platform::Texture::Create(1, 1), {0, 0, 1, 1}, {0.5f, 0.5f});
    }

    platform::Ref<TutorialManager> Tutorial() const { return TutorialManager::Instance(); }
    int State() const { return Tutorial() ? Tutorial()->CurrentState() : -100; }
    std::string Text() const { return view->dialogueText->text(); }
    bool Shown(const platform::Ref<platform::Object>& o) const { return o && o->activeInHierarchy(); }
    bool BubbleShown() const { return Shown(view->speechBubble); }
    bool ContinueShown() const { return Shown(view->continueButton->objectRef()); }
    bool OverlayShown() const { return Shown(view->darkOverlay->objectRef()); }
    void Continue() { view->continueButton->onClick.Invoke(); }
    // Lets any message finish typing.
    void Typed() { tw->StepSeconds(6); }
    // What the store file holds under `key` once the save under way has ended; -1 when absent.
    int Stored(const std::string& key) const {
        if (tw) tw->prefs().FinishBackgroundSave();
        auto saved = platform::PreferenceStore::ReadFile(dir / "prefs.json");
        return saved && saved->count(key) ? std::get<int>(saved->at(key)) : -1;
    }
    bool Pulsing(const platform::Ref<TileView>& tile) const {
        return tile->transform().localScale().x > 1.01f;
    }

    TempDir dir;
    std::unique_ptr<platform::headless::TestWorld> tw;
    std::shared_ptr<platform::Sprite> idle = Picture();
    std::shared_ptr<platform::Sprite> talking = Picture();
    std::string board;
    std::string playName = "Play Button";
    bool playHasCanvas = false;
    platform::Ref<Velmora::Corvanth::Managers::HomeMenuManager> home;
    platform::Ref<TutorialUI> view;
    std::vector<platform::Ref<TileView>> tiles;
};
