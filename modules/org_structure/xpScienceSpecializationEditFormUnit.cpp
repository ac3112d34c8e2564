/*
 * Edits one row of science_specialization. Code, name and profile are bound to the table, but the
 * array column branch is shown as one comma-separated line that LoadData reads and SaveData writes
 * with SQL of their own. While the user types, eventFilter passes each character to
 * edtBranchKeyPress and then has updateBranchLength set the length limit anew, so that the item
 * being typed stays short while the whole text may grow.
 */
#include "xpScienceSpecializationEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "Format.h"
#include "VarUtils.h"
#include "RefBookForm.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QKeyEvent>

TxpScienceSpecializationEditForm::TxpScienceSpecializationEditForm(QObject *Owner)
    : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// Defined here because the header only forward-declares TRefBookLookup, which unique_ptr must see
// complete to delete it.
TxpScienceSpecializationEditForm::~TxpScienceSpecializationEditForm() = default;

void TxpScienceSpecializationEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpScienceSpecializationEditForm"));
    Table->SetTableName(QStringLiteral("science_specialization"));
    Table->KeyField = QStringLiteral("sid");
    // Created before the editors, since the lookup combo below is given a reference to it, and
    // kept as a member for as long as the form lives. Its query is opened in FormShow.
    m_profiles = std::make_unique<xp::TRefBookLookup>(this, QStringLiteral("select  pid, name from education_profiles"));
    xp::TRefBookEditors e(this);
    edtCode = e.Text(QStringLiteral("edtCode"), QStringLiteral("Код"), QStringLiteral("code"), 8);
    edtName = e.Memo(QStringLiteral("edtName"), QStringLiteral("Название специальности"), QStringLiteral("name"), 0);
    lcbProfile = e.Lookup(QStringLiteral("lcbProfile"), QStringLiteral("Профиль подготовки"),
                          QStringLiteral("education_profile"), *m_profiles, QStringLiteral("pid"), QStringLiteral("name"));
    edtBranch = e.PlainText(QStringLiteral("edtBranch"), QStringLiteral("Отрасль науки"), 0);
    edtBranch->installEventFilter(this);
    connect(edtBranch, &QLineEdit::textEdited, this, [this] { MarkModified(); });
    updateBranchLength();
}

QString TxpScienceSpecializationEditForm::GetAccessGroup() const
{
    return QStringLiteral("Справочники");
}

QString TxpScienceSpecializationEditForm::GetAccessSection() const
{
    return QStringLiteral("Научные специальности");
}

void TxpScienceSpecializationEditForm::FormShow()
{
    TxpEditForm::FormShow();
    m_profiles->Open();
}

bool TxpScienceSpecializationEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == edtBranch && Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        const QString text = key->text();
        // Keys that give no single character, such as the arrows, skip the character check. A
        // character that edtBranchKeyPress has reset to null is swallowed here by returning true.
        if (text.size() == 1) {
            QChar c = text.at(0);
            edtBranchKeyPress(c);
            if (c.isNull())
                return true;
        }
        // The filter runs before the editor handles the key, so the text is still the old one; the
        // queued call measures it after the key has taken effect.
        const bool handled = QObject::eventFilter(Watched, Event);
        // The limit follows the text after every key.
        QMetaObject::invokeMethod(this, [this] { updateBranchLength(); }, Qt::QueuedConnection);
        return handled;
    }
    return TxpEditForm::eventFilter(Watched, Event);
}

void TxpScienceSpecializationEditForm::edtBranchKeyPress(QChar &Key)
{
    if (Key == QChar(17) || Key == u'"' || Key == u'\'') {
        Key = QChar();
        return;
    }
    // A comma starts a new item: room for it first.
    if (Key == u',')
        edtBranch->setMaxLength(int(edtBranch->text().size()) + 1);
}

void TxpScienceSpecializationEditForm::updateBranchLength()
{
    // Never below the text: a longer stored item would be cut and saved so.
    const QString text = edtBranch->text();
    // Without a comma lastIndexOf gives -1 and the limit is 25. In "физика,химия" the comma is at
    // 6, so the limit is 7 + 25 = 32.
    const qsizetype comma = text.lastIndexOf(u',');
    edtBranch->setMaxLength(qMax(int(comma + 1) + 25, int(text.size())));
}

void TxpScienceSpecializationEditForm::LoadData()
{
    TxpEditForm::LoadData();
    QString branch;
    if (TxpDataModule *dm = xpDataModule())
        dm->GetStringFromSQL(branch, QStringLiteral("SELECT ARRAY_TO_STRING(branch,',')  FROM science_specialization WHERE sid = ")
                                         + QString::number(xp::recordKey(this)));
    // The limit first, so that a stored text is shown whole.
    edtBranch->setMaxLength(32767);
    // QLineEdit cuts a text set beyond its maximum length, so the limit left by the previous text
    // must not be in force here.
    edtBranch->setText(branch);
    updateBranchLength();
}

bool TxpScienceSpecializationEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::isBlank(edtName->toPlainText(), false))
        return xp::refuseCheck(edtName, QStringLiteral("Укажите Название."));
    return true;
}

// The text becomes one string literal split on commas, so that no item can
// break the statement; blanks around items and empty items are dropped as
// an array literal would drop the blanks.
QString TxpScienceSpecializationEditForm::BranchUpdateSQL(const QString &Text, qint32 Key)
{
    // Braces and quotes are removed from the text, and the commas are left to separate the items.
    // "a, ,{b}" becomes "a, ,b" and is stored as the two items a and b. An empty text gives an
    // empty array, not null.
    QString text = Text;
    for (const QChar c : {u'{', u'}', u'"', u'\''})
        text.remove(c);
    // WITH ORDINALITY numbers the items, and ordering by that number keeps them as typed.
    return xp::format(QStringLiteral("UPDATE science_specialization SET branch = ARRAY(SELECT btrim(b) FROM "
                                     "unnest(string_to_array(%s, ',')) WITH ORDINALITY AS t(b, n) WHERE btrim(b) <> '' "
                                     "ORDER BY n) WHERE sid = %d"),
                      {SqlStringLiteral(text), Key});
}

void TxpScienceSpecializationEditForm::SaveData()
{
    Accepted = true;
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        // The row goes first, because the update finds it by sid and would match nothing for a
        // record not yet stored; ID is read after that for the same reason.
        TxpEditForm::SaveData();
        if (Table->ReadOnly)
            return;
        if (TxpDataModule *dm = xpDataModule())
            dm->ExecuteSQL(BranchUpdateSQL(edtBranch->text(), qint32(xp::varToInt64(ID))));
    });
}
