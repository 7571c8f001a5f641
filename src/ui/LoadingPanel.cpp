/*
 * Turns a load fraction into label text: 0.256 reads "25.60%".
 */
#include "ui/LoadingPanel.h"

#include <fmt/format.h>

void LoadingPanel::SetProg(float prog) {
    if (view) view->m_lblProg->SetText(fmt::format("{:.2f}%", prog * 100));
}
