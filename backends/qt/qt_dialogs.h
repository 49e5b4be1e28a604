#pragma once
// Message boxes (owner-less, modal for the program) and the multi-select
// open-file dialog.
#include <QString>

#include "platform/services.h"

namespace yy::qt {

// Qt's own texts (standard buttons, the file dialog, an edit's context
// menu) in Chinese, as the rest of the program speaks. Loaded once, when
// the first of them is about to show, so start-up does not pay for it.
void useChineseStandardTexts();

class QtDialogs final : public Dialogs {
public:
    bool askYesNo(const Text& text, const Text& caption) override;
    void inform(const Text& text, const Text& caption) override;
    std::vector<Text> pickFiles(const Text& title, const Text& filter) override;

private:
    QString lastFolder_;  // the next dialog opens where the last pick was
};

}  // namespace yy::qt
