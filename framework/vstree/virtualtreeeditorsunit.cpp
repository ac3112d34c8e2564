#include "virtualtreeeditorsunit.h"

#include "StringList.h"
#include "xpComponent.h"
#include "xpUtilUnit.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>

// ---------------------------------------------------------------------------
// TVirtualTreeEditLink

TVirtualTreeEditLink::TVirtualTreeEditLink(TEditControlClass editControlClass, TVTEndEditingEvent onEndEditing)
    : FEditControlClass(std::move(editControlClass)), FOnEndEditing(std::move(onEndEditing))
{
    FEditControl = FEditControlClass();
    FEditControl->hide();
}

TVirtualTreeEditLink::~TVirtualTreeEditLink()
{
    // The view may have deleted it already.
    if (FEditControl)
        FEditControl->deleteLater();
}

QString TVirtualTreeEditLink::GetText()
{
    if (FOnEndEditing)
        FOnEndEditing(FTree, FNode, FColumn, FEditControl);
    return QString();
}

void TVirtualTreeEditLink::SetText(const QString &)
{
}

void TVirtualTreeEditLink::AdjustBounds(QRect &)
{
}

bool TVirtualTreeEditLink::BeginEdit()
{
    if (FStopping)
        return false;
    FEditControl->show();
    FEditControl->setFocus();
    return true;
}

bool TVirtualTreeEditLink::CancelEdit()
{
    if (FStopping)
        return false;
    FStopping = true;
    if (FEditControl)
        FEditControl->hide();
    if (FTree)
        FTree->CancelEditNode();
    return true;
}

bool TVirtualTreeEditLink::EndEdit()
{
    if (FStopping)
        return false;
    FStopping = true;
    const QString text = GetText();
    FTree->SetText(FNode, FColumn, text);
    if (FEditControl)
        FEditControl->hide();
    FStopping = false;
    return true;
}

QRect TVirtualTreeEditLink::GetBounds()
{
    return FEditControl ? FEditControl->geometry() : QRect();
}

bool TVirtualTreeEditLink::PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column)
{
    if (!FEditControl) {
        FEditControl = FEditControlClass();
        FEditControl->hide();
    }
    FTree = tree;
    FNode = node;
    FColumn = column;
    const QString text = tree->Text(node, column);
    FEditControl->setFont(node ? node->font(column) : tree->font());
    QPalette palette = FEditControl->palette();
    palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
    FEditControl->setPalette(palette);
    FEditControl->setParent(tree->EditorParent());
    FEditControl->hide();
    SetBounds(tree->GetDisplayRect(node, column));
    SetText(text);
    return true;
}

void TVirtualTreeEditLink::ProcessMessage(QEvent *)
{
}

void TVirtualTreeEditLink::SetBounds(const QRect &)
{
    if (FStopping || !FTree || !FEditControl)
        return;
    const QRect cell = FTree->GetDisplayRect(FNode, FColumn);
    // Edges as left and exclusive right.
    int left = cell.left();
    int right = cell.left() + cell.width();
    if (left < 0)
        left = 0;
    if (right - left < 30)
        right = left + 30;
    if (right > FTree->ClientWidth())
        right = FTree->ClientWidth();
    QRect r(left, cell.top(), right - left, cell.height());
    AdjustBounds(r);
    FEditControl->setGeometry(r);
}

// ---------------------------------------------------------------------------
// TVirtualEditStringLink

TVirtualEditStringLink::TVirtualEditStringLink(int maxLength, const QString &allowedChars)
    : TVirtualTreeEditLink([] { return new QLineEdit; }, nullptr), FAllowedChars(allowedChars)
{
    if (maxLength > 0)
        Edit()->setMaxLength(maxLength);
}

QLineEdit *TVirtualEditStringLink::Edit() const
{
    return static_cast<QLineEdit *>(FEditControl.data());
}

QString TVirtualEditStringLink::GetText()
{
    TVirtualTreeEditLink::GetText();
    return Edit()->text();
}

void TVirtualEditStringLink::SetText(const QString &text)
{
    // Per character, so that allowed letters outside ASCII work as well.
    Edit()->setText(FAllowedChars.isEmpty() ? text : KeepChars(text, FAllowedChars, false));
}

// ---------------------------------------------------------------------------
// TVirtualEditButtonLink

namespace {

QLineEdit *makeButtonEdit(TVTButtonClickEvent onButtonClick)
{
    auto *edit = new QLineEdit;
    edit->setReadOnly(true);
    QAction *button = edit->addAction(edit->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                      QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("EditButton"));
    QObject::connect(button, &QAction::triggered, edit, [edit, onButtonClick] {
        if (onButtonClick)
            xp::runGuarded(edit, QStringLiteral("ButtonClick"), QStringLiteral("treelist"),
                           [&] { onButtonClick(edit); });
    });
    return edit;
}

} // namespace

TVirtualEditButtonLink::TVirtualEditButtonLink(TVTButtonClickEvent onButtonClick)
    : TVirtualTreeEditLink([onButtonClick] { return makeButtonEdit(onButtonClick); }, nullptr)
{
}

QLineEdit *TVirtualEditButtonLink::Edit() const
{
    return static_cast<QLineEdit *>(FEditControl.data());
}

QString TVirtualEditButtonLink::GetText()
{
    TVirtualTreeEditLink::GetText();
    return Edit()->text();
}

void TVirtualEditButtonLink::SetText(const QString &text)
{
    Edit()->setText(text);
}

// ---------------------------------------------------------------------------
// TVirtualEditComboLink

TVirtualEditComboLink::TVirtualEditComboLink(const QStringList &items, TVTEndEditingEvent onEndEditing)
    : TVirtualTreeEditLink(
          [items] {
              auto *combo = new QComboBox;
              combo->setEditable(true);
              combo->addItems(items);
              return combo;
          },
          std::move(onEndEditing))
{
}

std::shared_ptr<TVirtualEditComboLink> TVirtualEditComboLink::CreateFromList(const TStringList &items,
                                                                             TVTEndEditingEvent onEndEditing,
                                                                             bool listOnly)
{
    auto link = std::make_shared<TVirtualEditComboLink>(items.toStringList(), std::move(onEndEditing));
    QComboBox *combo = link->Combo();
    const QStringList list = items.toStringList();
    link->FEditControlClass = [list, listOnly] {
        auto *c = new QComboBox;
        c->setEditable(!listOnly);
        c->addItems(list);
        return c;
    };
    combo->setEditable(!listOnly);
    return link;
}

QComboBox *TVirtualEditComboLink::Combo() const
{
    return static_cast<QComboBox *>(FEditControl.data());
}

QString TVirtualEditComboLink::GetText()
{
    TVirtualTreeEditLink::GetText();
    return Combo()->currentText();
}

void TVirtualEditComboLink::SetText(const QString &text)
{
    Combo()->setCurrentIndex(Combo()->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}
