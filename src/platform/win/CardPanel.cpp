/*
 * Each valid switch sets every card's visibility, so cards added since are hidden too.
 */
#include "platform/win/CardPanel.h"

namespace zlv {

void CardPanel::SetActiveCard(int index)
{
    if (index < 0 || index >= CardCount())
        return;
    active_ = index;
    for (int i = 0; i < CardCount(); ++i)
        cards_[static_cast<size_t>(i)]->SetVisible(i == index);
}

} // namespace zlv
