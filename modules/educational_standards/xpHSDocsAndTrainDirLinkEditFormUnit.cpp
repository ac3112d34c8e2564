/*
 * Edits one row of l_doc_hs_train_dir, which ties a document to a programme level, a training
 * direction and a study period. The constructor binds two lookup boxes and a text box to the table
 * and prepares the lookup queries, and FormCreate connects and opens them. The opener sets ID and
 * DocumentId before showing the form; SaveData then writes DocumentId into the row, so the user is
 * not asked for the document.
 */
#include "xpHSDocsAndTrainDirLinkEditFormUnit.h"

#include "Variants.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"

#include <QGridLayout>

TxpHSDocsAndTrainDirLinkEditForm::TxpHSDocsAndTrainDirLinkEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpHSDocsAndTrainDirLinkEditForm"));
    Table->SetTableName(QStringLiteral("l_doc_hs_train_dir"));
    Table->KeyField = QStringLiteral("l_doc_hs_train_dir");
    // Prepares a lookup without opening it: the SQL is set here, and the connection comes in
    // FormCreate. The member pointer keeps the query alive, and the data source returned to the
    // caller points at it.
    auto query = [this](std::unique_ptr<TqdmQuery> &Q, const QString &Sql) {
        Q = std::make_unique<TqdmQuery>();
        Q->ReadOnly = true;
        Q->SetSQL(Sql);
        auto *source = new TDataSource(this);
        source->SetDataSet(Q.get());
        return source;
    };
    TDataSource *levels = query(m_levels, QStringLiteral("SELECT ps_id, name FROM preparation_structure ORDER BY name"));
    TDataSource *directions = query(
        m_directions, QStringLiteral("SELECT training_direct_id, concat(training_index, ' ', training_direct)::character "
                                     "varying(150) AS title FROM training_directions ORDER BY training_index, training_direct"));
    using namespace xp::record_form;
    auto *g = new QGridLayout(ClientPanel);
    int row = 0;
    FPrepStru = DBLookup(ClientPanel, DataSource, "FPrepStru", "f_preparation_structure", levels, QStringLiteral("ps_id"),
                         QStringLiteral("name"));
    AddRow(g, row, ClientPanel, QStringLiteral("Уровень образовательной\nпрограммы"), FPrepStru);
    FTrainDir = DBLookup(ClientPanel, DataSource, "FTrainDir", "f_training_directions", directions,
                         QStringLiteral("training_direct_id"), QStringLiteral("title"));
    AddRow(g, row, ClientPanel, QStringLiteral("Направление подготовки\n(специальность)"), FTrainDir);
    PeriodEdit = DBText(ClientPanel, DataSource, "PeriodEdit", "period", 3);
    // Digits, the comma and backspace only.
    PeriodEdit->setOnKeyPress([](QObject *, QChar &Key) {
        if (!(Key >= u'0' && Key <= u'9') && Key != u',' && Key != QChar(8))
            Key = QChar();
    });
    AddRow(g, row, ClientPanel, QStringLiteral("Срок освоения (лет)"), PeriodEdit);
    resize(560, 180);
    FinishCreate();
}

// Defaulted here and not in the header, where TqdmQuery is just a forward declaration and
// unique_ptr could not delete it.
TxpHSDocsAndTrainDirLinkEditForm::~TxpHSDocsAndTrainDirLinkEditForm() = default;

void TxpHSDocsAndTrainDirLinkEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    for (TqdmQuery *q : {m_levels.get(), m_directions.get()}) {
        q->SetConnection(dataModule().qdmConnection());
        q->Open();
    }
}

void TxpHSDocsAndTrainDirLinkEditForm::NewData()
{
    TxpEditForm::NewData();
    setWindowTitle(QStringLiteral("Новая запись"));
}

void TxpHSDocsAndTrainDirLinkEditForm::LoadData()
{
    TxpEditForm::LoadData();
    setWindowTitle(QStringLiteral("Изменение"));
}

bool TxpHSDocsAndTrainDirLinkEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // Null and blank text count alike, so a field holding spaces is refused.
    auto empty = [this](const char *Field) {
        TField *f = Table->FieldByName(QString::fromLatin1(Field));
        return f->IsNull() || f->AsString().trimmed().isEmpty();
    };
    const std::tuple<const char *, QWidget *, QString> checks[] = {
        {"f_preparation_structure", FPrepStru, QStringLiteral("Укажите уровень образовательной программы.")},
        {"f_training_directions", FTrainDir, QStringLiteral("Укажите направление подготовки (специальность).")},
        {"period", PeriodEdit, QStringLiteral("Укажите срок освоения.")}};
    // Stops at the first gap in table order, so the user gets one message at a time with the
    // cursor already in that editor.
    for (const auto &[field, control, text] : checks)
        if (empty(field)) {
            control->setFocus();
            ShowWarning(text);
            return false;
        }
    return true;
}

void TxpHSDocsAndTrainDirLinkEditForm::SaveData()
{
    // A read-only table ends here, with Accepted untouched and no base save.
    if (Table->ReadOnly)
        return;
    // A field can be written in edit or insert state, so a browsing table is switched first; a row
    // being inserted stays as it is.
    if (Table->State() == dsBrowse)
        Table->Edit();
    Table->FieldByName(QStringLiteral("f_doc_hs"))->SetAsInteger(DocumentId);
    Accepted = true;
    TxpEditForm::SaveData();
}
