#pragma once

#include <string>

#include "Assets/Scripts/Core/TrayManager.h"
#include "board_fixture.h"
#include "platform/physics/physics2d.h"

// A board fixture with a tray (row layout around the origin, no slots) and tiles that carry a
// one-unit collider as the game's tiles do. Icons are named by letters: icon 0 is 'a'.
class TrayFixture : public BoardFixture {
  protected:
    using TrayManager = Velmora::Corvanth::Core::TrayManager;

    TrayFixture() {
        tw.SetFrameTime(0.05);
        tray = platform::Object::Create("Tray")->AddComponent<TrayManager>();
    }

    // A board tile with icon `letter` at grid (x, y) on layer z, in the board list.
    platform::Ref<TileView> BoardTile(char letter, int x = 0, int y = 0, int z = 0) {
        return BoardTileAt(letter, {x + 0.5f * z, y + 0.5f * z, 0}, z, {x, y, z});
    }

    // A board tile with icon `letter` at a world place of its own on layer z (grid cell `cell`).
    platform::Ref<TileView> BoardTileAt(char letter, platform::Vec3 world, int z,
                                        platform::Vec3Int cell = {}) {
        auto data = Record(letter - 'a', {cell.x, cell.y, z}, world);
        grid->AddTile(data);
        auto view = AddView(data, letter - 'a');
        view->object().AddComponent<platform::BoxCollider2D>();
        return view;
    }

    // Puts one board tile per letter into the tray, in order.
    void Add(const std::string& letters) {
        for (char c : letters)
            tray->TryAddTileToTray(BoardTile(c));
    }

    char Letter(const TileView& view) const {
        for (size_t i = 0; i < icons.size(); ++i)
            if (icons[i] == view.GetIconSprite()) return static_cast<char>('a' + i);
        return '?';
    }

    // The tray's icons in visual order.
    std::string Tray() const {
        std::string out;
        for (auto& t : tray->tilesInTray)
            out += Letter(*t);
        return out;
    }

    static platform::Ref<platform::SpriteRenderer> BaseRenderer(const TileView& view) {
        return view.object().FindChild("Base")->GetComponent<platform::SpriteRenderer>();
    }

    platform::Ref<TrayManager> tray;
};
