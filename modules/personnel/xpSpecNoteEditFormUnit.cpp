/*
 * Edits one specialist's note in personal_info: the term, the section, the note itself and the
 * recommendations. The controls are not bound to the table; LoadData and FormShow copy the fields
 * into them, and SaveData copies them back. The term is chosen in FormShow, after fillTerms has
 * made the list it is looked up in. The section combo follows the order of Sections(), so its
 * index leads to the stored code. ValidateData must pass before SaveData, which repeats only the
 * section check.
 */
#include "xpSpecNoteEditFormUnit.h"

#include "Field.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "Clock.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>

TxpSpecNoteEditForm::TxpSpecNoteEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpSpecNoteEditForm"));
    setWindowTitle(QStringLiteral("Изменение записи"));
    UnitName = QStringLiteral("xpSpecNoteEditFormUnit");
    Table->SetTableName(QStringLiteral("personal_info"));
    Table->KeyField = QStringLiteral("piid");
    TableName = QStringLiteral("personal_info");
    auto *grid = new QGridLayout(ClientPanel);
    lblTerm = new QLabel(QStringLiteral("Уч. период"), ClientPanel);
    cbTerm = new TcxComboBox(ClientPanel);
    cbTerm->setObjectName(QStringLiteral("cbTerm"));
    cbTerm->setStyle(TComboBoxStyle::csDropDownList);
    cbTerm->loaded();
    cbSection = new TcxComboBox(ClientPanel);
    cbSection->setObjectName(QStringLiteral("cbSection"));
    cbSection->setStyle(TComboBoxStyle::csDropDownList);
    // Adding the texts in list order makes the combo index equal to the list index, which LoadData
    // and SaveData rely on: index 2 shows "Раздел психолога" and is saved as m321103.
    for (const auto &[code, text] : Sections())
        cbSection->addItem(text);
    cbSection->loaded();
    mmContent = new TcxMemo(ClientPanel);
    mmContent->setObjectName(QStringLiteral("mmContent"));
    mmContent2 = new TcxMemo(ClientPanel);
    mmContent2->setObjectName(QStringLiteral("mmContent2"));
    grid->addWidget(lblTerm, 0, 0);
    grid->addWidget(cbTerm, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Раздел"), ClientPanel), 1, 0);
    grid->addWidget(cbSection, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Запись специалиста"), ClientPanel), 2, 0, Qt::AlignTop);
    grid->addWidget(mmContent, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Рекомендации слушателю"), ClientPanel), 3, 0, Qt::AlignTop);
    grid->addWidget(mmContent2, 3, 1);
    // textChanged fires also when code fills the memo, so LoadData resets Modified once it is
    // done.
    connect(mmContent, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });
    connect(mmContent2, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });
    // activated is emitted only when the user picks an item, so the selections made by FormShow
    // and LoadData do not mark the form as changed.
    connect(cbSection, qOverload<int>(&QComboBox::activated), this, [this] { MarkChanged(); });
    connect(cbTerm, qOverload<int>(&QComboBox::activated), this, [this] { MarkChanged(); });
    resize(640, 480);
    FinishCreate();
}

TxpSpecNoteEditForm::~TxpSpecNoteEditForm() = default;

// The code is what the record stores, the text is only shown. Removing a pair would leave notes
// stored with its code without a section on loading. The list is built once and shared by
// reference.
const QList<std::pair<QString, QString>> &TxpSpecNoteEditForm::Sections()
{
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("m321101"), QStringLiteral("Раздел методиста")},
        {QStringLiteral("m321102"), QStringLiteral("Раздел медика")},
        {QStringLiteral("m321103"), QStringLiteral("Раздел психолога")},
        {QStringLiteral("m321104"), QStringLiteral("Раздел курсового офицера")},
        {QStringLiteral("m321105"), QStringLiteral("Раздел научного руководителя")},
        {QStringLiteral("m321106"), QStringLiteral("Раздел тьютора")},
    };
    return list;
}

void TxpSpecNoteEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // The application's own word for the period replaces the caption; without a data module, or
    // with an empty word, the default stays.
    const QString period = xpDataModule() ? xpApp().EduPeriod : QString();
    lblTerm->setText(period.isEmpty() ? QStringLiteral("Уч. период") : period);
}

void TxpSpecNoteEditForm::fillTerms()
{
    // The list is read once per form, and later shows reuse it.
    if (m_termsFilled)
        return;
    m_termsFilled = true;
    cbTerm->clear();
    // The dates are kept as dd.mm.yyyy text, so they are converted for sorting; as plain text
    // 01.09 would come before 15.01.
    const auto q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select trmid,title,term_begin,term_end from terms order by to_date(term_begin,'dd.mm.yyyy') "));
    // Each item reads "title (begin-end)" and carries trmid as its key, by which the term is later
    // selected and read back.
    for (q->First(); !q->Eof(); q->Next())
        AddComboItem(cbTerm, q->FieldByName(u"trmid")->AsInteger(),
                     q->FieldByName(u"title")->AsString() + QStringLiteral(" (") + q->FieldByName(u"term_begin")->AsString()
                         + QStringLiteral("-") + q->FieldByName(u"term_end")->AsString() + QStringLiteral(")"));
}

void TxpSpecNoteEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // Has to come before SelectComboByKey below, which would find nothing in an empty list.
    fillTerms();
    qint64 term = 0;
    // An existing note keeps its stored term, with null taken as 0. A new one takes the opener's
    // parameter if there is one, otherwise the term that covers today.
    if (!IsNewRecord()) {
        const TField *stored = Table->Active() ? Table->FindField(u"trmid") : nullptr;
        term = stored && !stored->IsNull() ? stored->AsInteger() : 0;
    } else if (hasParam(QStringLiteral("Триместр"))) {
        term = getParam(QStringLiteral("Триместр"));
    } else {
        QVariant today;
        // If several terms cover today, the lowest trmid wins; if none does, the result is 0.
        dataModule().GetValueFromSQLDef(
            today,
            QStringLiteral("SELECT COALESCE((SELECT min(trmid) from terms where now() between "
                           "to_date(term_begin,'dd.mm.yyyy') and to_date(term_end,'dd.mm.yyyy') ),0)"),
            QVariant(0));
        term = today.toInt();
    }
    // With 0 or a key that is not listed, nothing stays selected and ValidateData asks for the
    // term.
    if (!SelectComboByKey(cbTerm, term))
        cbTerm->setCurrentIndex(-1);
}

void TxpSpecNoteEditForm::NewData()
{
    TxpEditForm::NewData();
    mmContent->clear();
    mmContent2->clear();
    // A new note starts with no section, so the user has to choose one.
    cbSection->setCurrentIndex(-1);
}

void TxpSpecNoteEditForm::LoadData()
{
    TxpEditForm::LoadData();
    if (!Table->Active())
        return;
    mmContent->setPlainText(Table->FieldByName(u"content")->AsString());
    mmContent2->setPlainText(Table->FieldByName(u"content2")->AsString());
    const QString code = Table->FieldByName(u"section")->AsString();
    // Cleared first, so that an unknown code ends with no section instead of the previous choice.
    cbSection->setCurrentIndex(-1);
    for (int i = 0; i < Sections().size(); ++i)
        if (Sections().at(i).first == code)
            cbSection->setCurrentIndex(i);
    // Filling the memos above has called MarkChanged; without this reset a note just opened would
    // count as edited.
    Modified = false;
}

bool TxpSpecNoteEditForm::ValidateData()
{
    if (GetSelectedKey(cbTerm, 0) <= 0) {
        cbTerm->setFocus();
        ShowWarning(QStringLiteral("Укажите триместр."));
        return false;
    }
    // A note of spaces alone counts as empty. The recommendations are not checked and may stay
    // blank.
    if (mmContent->toPlainText().trimmed().isEmpty()) {
        mmContent->setFocus();
        ShowWarning(QStringLiteral("Укажите запись специалиста."));
        return false;
    }
    if (!TxpEditForm::ValidateData())
        return false;
    // Refused here rather than in the save, so that the form stays open
    // with what the user typed.
    if (cbSection->currentIndex() < 0) {
        cbSection->setFocus();
        ShowWarning(QStringLiteral("Укажите раздел."));
        return false;
    }
    return true;
}

void TxpSpecNoteEditForm::SaveData()
{
    const int section = cbSection->currentIndex();
    // The index is used to read Sections() below, so it must be within the list; returning here
    // leaves the record untouched and skips the base save.
    if (section < 0 || section >= Sections().size()) {
        ShowWarning(QStringLiteral("Укажите раздел."));
        return;
    }
    if (!Table->ReadOnly) {
        if (Table->State() != dsEdit && Table->State() != dsInsert)
            Table->Edit();
        // The text is stored as typed; trimming serves only the check in ValidateData.
        Table->FieldByName(u"content")->SetAsString(mmContent->toPlainText());
        Table->FieldByName(u"content2")->SetAsString(mmContent2->toPlainText());
        // The author and the time are set anew at every save, so they tell of the last person to
        // save the note, not of who first wrote it.
        Table->FieldByName(u"author")->SetAsInteger(xpApp().GetUserInfo()->Mid);
        // Written for existing notes too, so PersonId has to be right even when a note is only
        // being changed.
        Table->FieldByName(u"mid")->SetAsInteger(PersonId);
        Table->FieldByName(u"section")->SetAsString(Sections().at(section).first);
        Table->FieldByName(u"modified")->SetAsDateTime(xp::now());
        Table->FieldByName(u"trmid")->SetAsInteger(int(GetSelectedKey(cbTerm, 0)));
        Modified = true;
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
