/*
 * Edits one row of xp_report_query through editors bound to Table by DataSource, so the methods
 * read and write the table's fields and not the widgets. ReportId has to be set before NewData,
 * which copies it into the new row. ParentQueryId has to be set before ValidateData and SaveData:
 * it decides whether a link field is required and what goes into Parent_q_id.
 */
#include "xpReportQueryFormUnit.h"

#include "Field.h"
#include "Variants.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "xpMessageUnit.h"
#include "ReportDialogs.h"

#include <QLabel>
#include <QVBoxLayout>

TxpReportQueryForm::TxpReportQueryForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The table name, key field and bound editors are set up here, ahead of FinishCreate; keep
    // that order.
    buildUi();
    FinishCreate();
}

void TxpReportQueryForm::buildUi()
{
    setObjectName(QStringLiteral("xpReportQueryForm"));
    setWindowTitle(QStringLiteral("Запрос"));
    Table->SetTableName(QStringLiteral("xp_report_query"));
    Table->KeyField = QStringLiteral("xp_rpt_q_id");
    auto *layout = new QVBoxLayout(ClientPanel);
    auto label = [&](const QString &Text) {
        auto *l = new QLabel(Text, ClientPanel);
        layout->addWidget(l);
        return l;
    };
    auto edit = [&](const QString &Name, const QString &Field) {
        auto *e = new TcxDBTextEdit(ClientPanel);
        e->setObjectName(Name);
        e->SetDataSource(DataSource);
        e->SetDataField(Field);
        layout->addWidget(e);
        return e;
    };
    label(QStringLiteral("Название запроса на английском языке без пробелов."));
    NameEdit = edit(QStringLiteral("NameEdit"), QStringLiteral("Name"));
    label(QStringLiteral("Назначение запроса"));
    DescriptionEdit = edit(QStringLiteral("DescriptionEdit"), QStringLiteral("Description"));
    label(QStringLiteral("Текст запроса"));
    SQLEdit = new TcxDBMemo(ClientPanel);
    SQLEdit->setObjectName(QStringLiteral("SQLEdit"));
    SQLEdit->SetDataSource(DataSource);
    SQLEdit->SetDataField(QStringLiteral("SQL"));
    // Stretch 1 gives the memo the spare height, while the other rows keep their natural size.
    layout->addWidget(SQLEdit, 1);
    lbLinkField = label(QStringLiteral("Поле связи (для отчётов master-detail)"));
    lbLinkField->setObjectName(QStringLiteral("lbLinkField"));
    Link_fieldEdit = edit(QStringLiteral("Link_fieldEdit"), QStringLiteral("Link_field"));
    // Only a query with a master or details needs a link field.
    lbLinkField->setVisible(false);
    // Code that sets ParentQueryId to 1 or more also has to show this pair, because ValidateData
    // then demands the field and focuses its editor.
    Link_fieldEdit->setVisible(false);
}

void TxpReportQueryForm::SetAccess()
{
    try {
        // Read-only mode is taken from the owning form. With no parent, or one that is not a
        // TxpEditForm, the cast gives null and the query stays editable.
        auto *owner = qobject_cast<TxpEditForm *>(parent());
        ReadOnly = owner && owner->ReadOnly;
        if (ReadOnly) {
            // A pending edit or insert is dropped before the table is locked.
            if (Table->Active() && Table->State() != dsBrowse)
                Table->Cancel();
            Table->ReadOnly = true;
        }
    } catch (const std::exception &e) {
        TLogSystem::GetLogger(QStringLiteral("qova"))->LogException(this, e, QStringLiteral("SetAccess"));
        throw;
    }
}

void TxpReportQueryForm::SetReadOnly()
{
    TxpEditForm::SetReadOnly();
    // The base names the mode; an editable query keeps its own caption.
    if (!ReadOnly)
        setWindowTitle(m_caption);
}

void TxpReportQueryForm::LoadData()
{
    // Stored before the base call, so that a SetReadOnly running during or after the load finds
    // the right text to restore.
    m_caption = QStringLiteral("Изменение запроса");
    setWindowTitle(m_caption);
    TxpEditForm::LoadData();
}

void TxpReportQueryForm::NewData()
{
    m_caption = QStringLiteral("Новый запрос");
    TxpEditForm::NewData();
    setWindowTitle(m_caption);
    // The defaults are written only into a row that is being inserted.
    if (Table->State() != dsInsert)
        return;
    Table->FieldByName(u"xp_rpt_id")->SetAsVariant(ReportId);
    Table->FieldByName(u"Name")->SetAsString(QStringLiteral("Новый запрос"));
    Table->FieldByName(u"Description")->SetAsString(QString());
    // The default name passes ValidateData but the empty SQL does not, so an untouched new query
    // is refused.
    Table->FieldByName(u"SQL")->SetAsString(QString());
}

bool TxpReportQueryForm::ValidateData()
{
    const struct
    {
        const char16_t *field;
        QWidget *editor;
        const char *message;
        bool needed;
    } checks[] = {
        {u"Name", NameEdit, "Укажите название запроса.", true},
        {u"SQL", SQLEdit, "Укажите текст запроса.", true},
        {u"Link_field", Link_fieldEdit, "Для detail-датасета обязательно указание поля связи.", ParentQueryId >= 1},
    };
    // Stops at the first failure, in table order, so the user gets one message at a time. Text of
    // spaces only counts as empty. With ParentQueryId 0 an empty link field passes; with 7 it
    // gives the message, the focus and false.
    for (const auto &c : checks) {
        if (!c.needed || !Table->FieldByName(QString::fromUtf16(c.field))->AsString().trimmed().isEmpty())
            continue;
        reportInform(QString::fromUtf8(c.message));
        c.editor->setFocus();
        return false;
    }
    return true;
}

void TxpReportQueryForm::SaveData()
{
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert)) {
        TField *parentField = Table->FieldByName(u"Parent_q_id");
        // A top-level query stores NULL as its parent, not 0.
        if (ParentQueryId < 1)
            parentField->Clear();
        else
            parentField->SetAsInteger(ParentQueryId);
    }
    Accepted = true;
    MarkModified();
    TxpEditForm::SaveData();
}
