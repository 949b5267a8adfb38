/*
 * Supplies the accessibility interfaces through which Qt reports pictures, labels and answer marks
 * to screen readers. A factory registered with QAccessible picks the wrapper by the object's type.
 * The wrappers keep no state of their own: each query reads the live control, so changes to its
 * text, kind or clickability show in the next answer.
 */
#include "widgets/AccessibleControls.h"

#include "widgets/Controls.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace mapovnik {

namespace {

class AccessibleImage final : public QAccessibleWidget
{
public:
    explicit AccessibleImage(ImageControl *image)
        : QAccessibleWidget(image, QAccessible::Graphic)
    {
    }

    // Worked out on each query because setHandPointer() can change clickability after this
    // interface was built; the constructor's Graphic is only the base's initial role.
    QAccessible::Role role() const override
    {
        return static_cast<const ImageControl *>(widget())->isClickable() ? QAccessible::Button
                                                                          : QAccessible::Graphic;
    }

    QString text(QAccessible::Text t) const override
    {
        const auto *image = static_cast<const ImageControl *>(widget());
        switch (t) {
        case QAccessible::Name:
            // The name uses the bare hint, while the description falls back to the tooltip, which
            // adds the key: hint "Pokračovat" with key "Enter" gives the name "Pokračovat" and the
            // description "Pokračovat (Enter)".
            return image->accessibleName().isEmpty() ? image->hint() : image->accessibleName();
        case QAccessible::Description:
            return image->accessibleDescription().isEmpty() ? image->toolTip() : image->accessibleDescription();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override
    {
        const auto *image = static_cast<const ImageControl *>(widget());
        if (image->isClickable() && image->isEnabled())
            return {pressAction()};
        return {};
    }

    void doAction(const QString &action) override
    {
        // click() checks visibility and enabled state itself, so a press arriving after the
        // control was hidden or disabled emits nothing.
        if (action == pressAction())
            static_cast<ImageControl *>(widget())->click();
    }
};

class AccessibleLabel final : public QAccessibleWidget
{
public:
    explicit AccessibleLabel(Label *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto *label = static_cast<const Label *>(widget());
        if (t == QAccessible::Name)
            return label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
        return QAccessibleWidget::text(t);
    }
};

class AccessibleMark final : public QAccessibleWidget
{
public:
    explicit AccessibleMark(AnswerMark *mark)
        : QAccessibleWidget(mark, QAccessible::Graphic)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto *mark = static_cast<const AnswerMark *>(widget());
        if (t == QAccessible::Name)
            return mark->kind() == AnswerMark::Kind::Right ? QStringLiteral("správně") : QStringLiteral("špatně");
        return QAccessibleWidget::text(t);
    }
};

// Casting rather than comparing the class name also covers subclasses: a SpeakerButton gets
// AccessibleImage.
QAccessibleInterface *controlInterface(const QString &, QObject *object)
{
    if (auto *image = qobject_cast<ImageControl *>(object))
        return new AccessibleImage(image);
    if (auto *label = qobject_cast<Label *>(object))
        return new AccessibleLabel(label);
    if (auto *mark = qobject_cast<AnswerMark *>(object))
        return new AccessibleMark(mark);
    // Null tells Qt that this factory does not handle the object.
    return nullptr;
}

} // namespace

void installAccessibleControls()
{
    // The static's initialiser runs on the first call only, so later control constructors do not
    // register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(controlInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace mapovnik
