/*
 * Works out the countdown from the caller's clock and paints the card from that result, so nothing
 * is advanced between frames. The draw function reads the seconds left once and branches on them:
 * while some remain it draws the bar and returns, afterwards it draws the close control.
 * Rectangles have their origin bottom-left, so text rows are counted down from the panel's top
 * edge.
 */
#include "platform/ads/placeholder_card.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/render/draw_context.h"
#include "platform/render/text_style.h"

namespace platform {

double PlaceholderAdCard::SecondsLeft(double realTime) const {
    return std::max(0.0, kCountdownSeconds - (realTime - openedAt));
}

Rect PlaceholderAdCard::CloseControl(const ScreenState& screen) {
    const Rect& safe = screen.safeArea;
    // A 1080 × 1920 safe area at the origin gives a side of 130 and a margin of 33, so the square
    // starts at (917, 1757).
    float side = std::round(0.12f * std::min(safe.width, safe.height));
    float margin = std::round(side / 4);
    return {safe.xMax() - margin - side, safe.yMax() - margin - side, side, side};
}

void DrawPlaceholderAdCard(DrawContext& context, const PlaceholderAdCard& card, const ScreenState& screen,
                           double realTime) {
    const Color ink{0.22f, 0.16f, 0.1f, 1};
    const Color accent{0.96f, 0.55f, 0.2f, 1};
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    const float em = 0.05f * std::min(w, h);
    context.FillRect({0, 0, w, h}, {0.1f, 0.1f, 0.12f, 1});
    const Rect panel{0.1f * w, 0.3f * h, 0.8f * w, 0.4f * h};
    context.FillRect(panel, {0.98f, 0.94f, 0.86f, 1});

    TextStyle title;
    title.bold = true;
    title.pixelSize = 1.4f * em;
    title.color = ink;
    title.anchor = TextAnchor::MiddleCenter;
    title.alignment = TextAlignment::Center;
    TextStyle body = title;
    body.bold = false;
    body.pixelSize = em;
    const float row = panel.height / 5;
    auto line = [&](int fromTop) {
        // Row 0 is the top fifth of the panel. With h = 1000 the panel spans 300 to 700 and a row
        // is 80 high, so line(1) starts at 540.
        return Rect{panel.x, panel.yMax() - row * (fromTop + 1), panel.width, row};
    };
    context.DrawText(card.rewarded ? "Rewarded ad" : "Advertisement", title, line(1));
    context.DrawText("Offline test ad", body, line(2));

    const double left = card.SecondsLeft(realTime);
    if (left > 0) {
        // Rounded up, so 4.2 shows as 5 and the text never reads 0 while the close control is
        // still hidden.
        context.DrawText(fmt::format("Close in {}", static_cast<int>(std::ceil(left))), body, line(3));
        const Rect bar{panel.x + em, panel.y + em, panel.width - 2 * em, em / 2};
        context.FillRect(bar, {0.85f, 0.8f, 0.72f, 1});
        const float share = static_cast<float>(left / PlaceholderAdCard::kCountdownSeconds);
        context.FillRect({bar.x, bar.y, bar.width * share, bar.height}, accent);
        return;
    }
    if (card.rewarded) context.DrawText("Reward earned", body, line(3));
    const Rect close = PlaceholderAdCard::CloseControl(screen);
    context.FillRect(close, accent);
    TextStyle cross = title;
    cross.color = Color::White();
    context.DrawText("X", cross, close);
}

}  // namespace platform
