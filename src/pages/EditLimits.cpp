/*
 * Measures a line edit's text in encoded GBK bytes, not characters: the validator answers Invalid
 * once the limit is exceeded, and QLineEdit then refuses the edit and keeps its previous text.
 */
#include "pages/EditLimits.h"

#include "pages/GbkText.h"

#include <QLineEdit>
#include <QValidator>

#include <cstddef>

namespace kelsun {

namespace {

class GbkLengthValidator : public QValidator {
public:
    GbkLengthValidator(int maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}

    State validate(QString& input, int& /*pos*/) const override {
        // With maxBytes 4, two Chinese characters (4 bytes) pass and a third (6 bytes) is refused.
        return ToGbk(input).size() <= static_cast<std::size_t>(maxBytes_) ? Acceptable : Invalid;
    }

private:
    int maxBytes_;
};

} // namespace

void LimitGbkBytes(QLineEdit* edit, int maxBytes) {
    // setValidator takes no ownership; the edit as QObject parent deletes the validator.
    edit->setValidator(new GbkLengthValidator(maxBytes, edit));
}

} // namespace kelsun
