// TFrmEditor's Builder and Profile pages and the reference lists: the pages show their lists and
// Next and Back lead through them; what fills the lists comes with the profile builder.

#include "editor/win/uEditor.h"

namespace zlv {

void TFrmEditor::LoadChecListModule() {}

void TFrmEditor::SearchIniSectionModule() {}

void TFrmEditor::LoadProfile(const std::wstring&) {}

void TFrmEditor::LoadGUID() {}

void TFrmEditor::LoadKey() {}

} // namespace zlv
