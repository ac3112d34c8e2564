/*
 * Edits one xp_kt_query record through controls bound to the form's Table by a shared DataSource,
 * so field values need no load or save code here. The constructor builds the controls and then
 * completes the deferred creation. On a save, ValidateData reports what is missing and passes its
 * verdict to the base form through Accepted.
 */
#include "ktqueryeditformunit.h"

#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpMessageUnit.h"

#include <QGridLayout>
#include <QLabel>

TKTQueryEditForm::TKTQueryEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The base was constructed with TDeferredCreate, so the controls, the table name and the key
    // field have to be in place before FinishCreate runs.
    buildUi();
    FinishCreate();
}

void TKTQueryEditForm::buildUi()
{
    setObjectName(QStringLiteral("KTQueryEditForm"));
    setWindowTitle(QStringLiteral("Источник данных"));
    Table->SetTableName(QStringLiteral("xp_kt_query"));
    Table->KeyField = QStringLiteral("id");
    auto *grid = new QGridLayout(ClientPanel);
    auto text = [this](const char *Name, const char *Field) {
        auto *e = new TcxDBTextEdit(ClientPanel);
        e->setObjectName(QString::fromLatin1(Name));
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(Field));
        return e;
    };
    edtName = text("edtName", "name");
    cxDBTextEdit2 = text("cxDBTextEdit2", "arguments");
    edtQuery = new TcxDBMemo(ClientPanel);
    edtQuery->setObjectName(QStringLiteral("edtQuery"));
    edtQuery->SetDataSource(DataSource);
    edtQuery->SetDataField(QStringLiteral("query"));
    int row = 0;
    for (const auto &[caption, editor] : {std::pair<QString, QWidget *>{QStringLiteral("Название"), edtName},
                                          {QStringLiteral("Параметры"), cxDBTextEdit2},
                                          {QStringLiteral("Текст запроса"), edtQuery}}) {
        auto *label = new QLabel(caption, ClientPanel);
        label->setBuddy(editor);
        grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(editor, row++, 1);
    }
    // Row 2 holds the SQL memo, so it alone takes the spare height.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
}

bool TKTQueryEditForm::ValidateData()
{
    // The later checks can only turn the base result to false. With both editors empty the focus
    // ends in edtQuery, whose check runs last.
    bool result = TxpEditForm::ValidateData();
    // Both checks run, so both warnings may follow each other.
    if (edtName->text().isEmpty()) {
        edtName->setFocus();
        ShowWarning(QStringLiteral("Введите название"));
        result = false;
    }
    // Trimming makes a query of blanks or line breaks count as empty.
    if (edtQuery->toPlainText().trimmed().isEmpty()) {
        edtQuery->setFocus();
        ShowWarning(QStringLiteral("Введите текст запроса"));
        result = false;
    }
    // The base save writes the record only when it was accepted.
    Accepted = result;
    return result;
}
