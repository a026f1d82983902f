#pragma once
// A panel that shows one of its cards (panels on it) at a time; the active card is kept while
// the panel is hidden.

#include "platform/win/Window.h"

#include <vector>

namespace zlv {

class CardPanel : public Panel {
public:
    void AddCard(Panel& card) { cards_.push_back(&card); }
    // Shows the card and hides the others; an index out of range changes nothing.
    void SetActiveCard(int index);
    int ActiveCard() const { return active_; }
    int CardCount() const { return static_cast<int>(cards_.size()); }

private:
    std::vector<Panel*> cards_;
    int active_ = -1;
};

} // namespace zlv
