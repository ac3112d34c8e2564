/*
 * Replaces two steps of the inherited edit link: the text is read through TqdmButtonEdit::Text,
 * and every key is reported as not handled.
 */
#include "xpVSTButtonEdit.h"

#include "qdmButtonEdit.h"

TStringEditButtonEditLink::TStringEditButtonEditLink(TqdmButtonEdit *editor, TVTEditedEvent onEdited)
    : TStringEditLink(editor, std::move(onEdited))
{
}

bool TStringEditButtonEditLink::EditKeyDown(QKeyEvent *)
{
    return false;
}

QString TStringEditButtonEditLink::EditorText() const
{
    const auto *edit = qobject_cast<const TqdmButtonEdit *>(FEdit.data());
    return edit ? edit->Text() : QString();
}
