/*
 * Builds a small board world in its constructor and gives tests the helpers to fill it, so a test
 * starts with a board list and a builder already joined. Records made by Record or Placed can go
 * two ways: AddView puts a tile in the scene, and the test itself adds the record to the board
 * list where it needs that. Neither step implies the other. Level assets written by WriteLevel
 * land in a temporary folder that is the resource root while the fixture lives.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/LevelBuilder.h"
#include "Assets/Scripts/Core/TileView.h"
#include "platform/base/resources.h"
#include "platform/core/template.h"
#include "platform/headless/test_world.h"
#include "platform/render/renderer.h"
#include "platform/render/sorting.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "temp_dir.h"

// A hand-built board scene: run-time sprites, a tile template with base and icon on child objects,
// a board list and a builder wired to them, and a resources folder of its own for level assets.
class BoardFixture : public ::testing::Test {
  protected:
    using TileData = Velmora::Corvanth::Core::TileData;
    using TileView = Velmora::Corvanth::Core::TileView;

    // Members are built before this body runs, so the temporary folder and the world are there
    // when the root is set and the objects are created.
    BoardFixture() {
        platform::Resources::SetRoot(resources.Path());
        for (int i = 0; i < 8; ++i)
            icons.push_back(MakeSprite(32, 32, "icon" + std::to_string(i)));
        for (int i = 0; i < 3; ++i)
            skins.push_back(MakeSprite(256, 256, "skin" + std::to_string(i)));
        grid = platform::Object::Create("GridManager")->AddComponent<Velmora::Corvanth::Core::GridManager>();
        builder =
            platform::Object::Create("LevelBuilder")->AddComponent<Velmora::Corvanth::Core::LevelBuilder>();
        builder->gridManager = grid;
        builder->tileTemplate = TileTemplate("Tile");
        builder->availableIcons = icons;
    }
    // The root is set through a static call and outlives the fixture, so it is put back; a later
    // test in this process would otherwise look in this test's temporary folder.
    ~BoardFixture() override { platform::Resources::SetRoot(CORVANTH_RESOURCES_DIR); }

    static std::shared_ptr<platform::Sprite> MakeSprite(int w, int h, std::string name) {
        auto sprite =
            platform::Sprite::Create(platform::Texture::Create(w, h),
                                     {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.5f, 0.5f});
        sprite->SetName(std::move(name));
        return sprite;
    }

    platform::Template TileTemplate(std::string name) {
        // The lambda keeps `this` and reads skins at each instantiation, so a template must not be
        // instantiated once the fixture is gone, and a change to skins reaches the tiles made
        // after it.
        return platform::Template(name, [this, name](platform::Ref<platform::Object> parent) {
            auto tile = platform::Object::Create(name, parent);
            tile->AddComponent<platform::SpriteRenderer>();
            tile->AddComponent<platform::SortingGroup>();
            auto base = platform::Object::Create("Base", tile)->AddComponent<platform::SpriteRenderer>();
            auto icon = platform::Object::Create("Icon", tile)->AddComponent<platform::SpriteRenderer>();
            auto view = tile->AddComponent<TileView>();
            view->SetRenderers(base, icon);
            for (const auto& skin : skins)
                view->levelBases.push_back({skin, {0, 0.1f, 0}, {0.5f, 0.5f}});
            return tile;
        });
    }

    // A bare tile view on the board at this record's place.
    platform::Ref<TileView> AddView(std::shared_ptr<TileData> data, int icon = 0,
                                    const std::string& levelName = "Level_1") {
        // icons is indexed unchecked, so `icon` must be 0 to 7. It is independent of the record's
        // id; a caller who wants the two to agree passes both.
        auto view = TileTemplate("Tile").Instantiate()->GetComponent<TileView>();
        view->Setup(std::move(data), icons[icon], levelName);
        return view;
    }

    static std::shared_ptr<TileData> Record(int id, platform::Vec3Int p, platform::Vec3 world) {
        return std::make_shared<TileData>(id, p, world);
    }
    // A record at grid (x, y) on layer z, placed with the builder's half-tile offset.
    static std::shared_ptr<TileData> Placed(int id, int x, int y, int z) {
        // Layer 2 at grid (4, 4) gives 4 + 0.5 * 2 = 5 on both axes; layer 1 at (2, -1) gives
        // (2.5, -0.5).
        return Record(id, {x, y, z}, {x + 0.5f * z, y + 0.5f * z, 0});
    }

    // Writes resources/Levels/Level_{n}.json with these (id, x, y, z) tiles.
    void WriteLevel(int n, const std::vector<std::array<int, 4>>& tiles, const std::string& extra = "") {
        std::string list;
        for (const auto& t : tiles)
            list += (list.empty() ? "" : ",") + std::string("{\"id\":") + std::to_string(t[0]) +
                    ",\"position\":{\"x\":" + std::to_string(t[1]) + ",\"y\":" + std::to_string(t[2]) +
                    ",\"z\":" + std::to_string(t[3]) + "}}";
        // `extra` is pasted in right after the tile list, so a non-empty one must begin with its
        // own comma.
        resources.Write(
            "Levels/Level_" + std::to_string(n) + ".json",
            "{\"levelName\":\"Level " + std::to_string(n) + "\",\"tiles\":[" + list + "]" + extra + "}");
    }

    // Whether a log entry of this level has `part` in its text.
    bool Mentions(platform::LogLevel level, std::string_view part) const {
        for (const auto& e : tw.logs().Entries())
            if (e.level == level && e.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<platform::Ref<TileView>> Views() { return platform::Object::FindAllOfType<TileView>(); }

    TempDir resources;
    platform::headless::TestWorld tw;
    std::vector<std::shared_ptr<platform::Sprite>> icons;
    std::vector<std::shared_ptr<platform::Sprite>> skins;
    platform::Ref<Velmora::Corvanth::Core::GridManager> grid;
    platform::Ref<Velmora::Corvanth::Core::LevelBuilder> builder;
};
