/*
 * Lists the f_doc_hs documents with a type filter on top, and deletes them or prints a coverage
 * report. Changing the filter calls Refresh, and GetSQL builds the list query from the chosen
 * type. Deleting covers the document, its training directions and its scan files. Printing first
 * collects the documents that have scans, then fills a temporary table and shows the report.
 */
#include "xpHSDocumentsLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Exceptions.h"
#include "Format.h"
#include "ModuleContract.h"
#include "StringList.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>

#include <exception>

namespace {

// No trailing backslash here: key 42 gives HSDocuments\42, and the caller adds the separator
// before a file name.
QString hsListFolder(qint64 Key)
{
    return QStringLiteral("HSDocuments\\") + QString::number(Key);
}

} // namespace

TxpHSDocumentsLookForm::TxpHSDocumentsLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpHSDocumentsLookForm"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("FilterPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    auto *label = new QLabel(QStringLiteral("Тип документа"), top);
    cxcbxTypeDoc = new TcxComboBox(top);
    cxcbxTypeDoc->setObjectName(QStringLiteral("cxcbxTypeDoc"));
    cxcbxTypeDoc->setStyle(TComboBoxStyle::csDropDownList);
    cxcbxTypeDoc->setMinimumWidth(220);
    label->setBuddy(cxcbxTypeDoc);
    row->addWidget(label);
    row->addWidget(cxcbxTypeDoc);
    row->addStretch(1);
    FinishLookCreate();
    PrintButton = AddCommandButton("PrintButton", QStringLiteral("Печать"), [this] { PrintButtonClick(); }, TCommandPlace::AfterClone);
    // Removes slots already connected to the click; otherwise they would run besides the
    // DeleteButtonClick connected below.
    disconnect(DeleteButton, &QPushButton::clicked, nullptr, nullptr);
    connect(DeleteButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteButtonClick"), [this] { DeleteButtonClick(); }); });
    connect(cxcbxTypeDoc, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cxcbxTypeDocChange"), [this] { cxcbxTypeDocChange(); });
    });
    setWindowTitle(QStringLiteral("Лицензии, уставы и др.документы"));
}

void TxpHSDocumentsLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    // Filling the box changes its current index, and without the block such a change would start a
    // Refresh.
    const QSignalBlocker block(cxcbxTypeDoc);
    cxcbxTypeDoc->clear();
    cxcbxTypeDoc->addItem(QStringLiteral("Все"), 0);
    // Without a data module the filter is left with the single entry that stands for no
    // restriction.
    if (TxpDataModule *dm = xpDataModule()) {
        std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(QStringLiteral("SELECT id, title FROM f_doc_hs_types ORDER BY sorting"));
        for (; !q->Eof(); q->Next())
            cxcbxTypeDoc->addItem(q->FieldByName(QStringLiteral("title"))->AsString(), q->FieldByName(QStringLiteral("id"))->AsInteger());
    }
    cxcbxTypeDoc->setCurrentIndex(0);
}

void TxpHSDocumentsLookForm::cxcbxTypeDocChange()
{
    Refresh();
}

// The type id is used twice in the WHERE clause: 0 gives (0 = 0 OR ...), which is true whatever
// the row, and 3 gives (3 = 0 OR d.c_type_doc = 3), which keeps that type. An empty selection
// counts as 0.
void TxpHSDocumentsLookForm::GetSQL(QString &SQL)
{
    const qint32 type = cxcbxTypeDoc->currentIndex() < 0 ? 0 : cxcbxTypeDoc->currentData().toInt();
    SQL = xp::format(
        QStringLiteral(
            "SELECT d.f_doc_hs, d.name AS \"Название\", concat_ws(' ', d.num_seria, d.num_ser_n) AS \"Серия, №\", \r\n"
            "  d.num AS \"Номер\", d.name_org AS \"Организация, выдавшая документ\", d.date AS \"Дата регистрации\", \r\n"
            "  CASE WHEN d.stat = 1 THEN 'Действует' ELSE 'Закрыт' END AS \"Статус\", \r\n"
            "  CASE WHEN d.date_end IS NULL THEN 'бессрочно' ELSE to_char(d.date_end, 'DD.MM.YYYY') END AS \"Срок действия\" \r\n"
            "FROM f_doc_hs d \r\n"
            "WHERE (%0:d = 0 OR d.c_type_doc = %0:d) \r\n"
            "ORDER BY d.date, d.num"),
        {type});
}

void TxpHSDocumentsLookForm::BeforeAdd(QObject *Sender, bool &Allow)
{
    TxpLookForm::BeforeAdd(Sender, Allow);
}

void TxpHSDocumentsLookForm::BeforeEdit(QObject *Sender, bool &Allow)
{
    TxpLookForm::BeforeEdit(Sender, Allow);
}

// Asks once for the record and a second time if it has scans, so both answers come before the
// first deletion. Without a current record it does nothing.
void TxpHSDocumentsLookForm::DeleteButtonClick()
{
    const qint64 key = DataSource()->CurrentID();
    if (key <= 0)
        return;
    TxpDataModule &dm = dataModule();
    QString name;
    dm.GetStringFromSQL(name, QStringLiteral("SELECT name FROM f_doc_hs WHERE f_doc_hs = ") + QString::number(key));
    if (!ConfirmYesNo(xp::format(QStringLiteral("Удалить запись \"%s\"?"), {name})))
        return;
    TStringList files;
    dm.qdmConnection()->GetDirectoryListing(hsListFolder(key), files);
    if (files.Count() > 0
        && !ConfirmYesNo(QStringLiteral("Будут также удалены с сервера файл(ы)\nсо сканами для этого документа. Продолжить?")))
        return;
    const QString k = QString::number(key);
    try {
        // Direction rows refer to the document and go before it. The files follow once the batch
        // is through, so a failed batch leaves the scans in place.
        TxpTransaction::RunBatch(dm,
                                 {QStringLiteral("DELETE FROM l_doc_hs_train_dir WHERE f_doc_hs = ") + k,
                                  QStringLiteral("DELETE FROM f_doc_hs WHERE f_doc_hs = ") + k},
                                 TxpTransaction::Upper());
        const xp::TWaitCursor waitCursor;
        for (int i = files.Count() - 1; i >= 0; --i)
            dm.qdmConnection()->RemoveFile(hsListFolder(key) + QStringLiteral("\\") + files[i]);
    } catch (const std::exception &e) {
        throw Exception(QStringLiteral("Ошибка при удалении документа:\n") + QString::fromUtf8(e.what()));
    }
    Refresh();
}

// Returns the keys of documents with at least one scan as a comma-separated list for an SQL IN
// clause. The leading 0 keeps the list from being empty, which SQL would reject. With files in
// folder 12, none in 15 and a folder named tmp, the result is 0,12.
QString TxpHSDocumentsLookForm::ListScannedDocuments()
{
    TqdmConnection *c = dataModule().qdmConnection();
    TStringList folders;
    c->GetDirectoryNames(QStringLiteral("HSDocuments"), folders);
    QStringList kept{QStringLiteral("0")};
    for (int i = 0; i < folders.Count(); ++i) {
        QString name = folders[i];
        // A backslash left in the folder name would make the number conversion fail and the folder
        // would be skipped.
        name.remove(u'\\');
        bool ok = false;
        const qint64 key = name.toLongLong(&ok);
        if (!ok)
            continue;
        TStringList files;
        c->GetDirectoryListing(QStringLiteral("HSDocuments\\") + name, files);
        if (files.Count() > 0)
            kept << QString::number(key);
    }
    return kept.join(u',');
}

// Works out, per listed document type, whether there is a document in force that has a scan and
// has not run out, and leaves the answer in doc_hs_report before the report is shown.
void TxpHSDocumentsLookForm::PrintButtonClick()
{
    const QString scanned = ListScannedDocuments();
    // A temporary table outlives the statement and can stay for the whole session, so a second
    // printing has to drop the earlier one first.
    dataModule().ExecuteSQL(
        QStringLiteral("  DROP TABLE IF EXISTS doc_hs_report; ")
        + QStringLiteral("  CREATE TEMPORARY TABLE doc_hs_report AS \r\n"
                         "SELECT t.title AS doc_type, t.sorting, EXISTS (SELECT 1 FROM f_doc_hs d WHERE d.c_type_doc = t.id \r\n"
                         "  AND d.stat = 1 AND d.f_doc_hs IN (")
        + scanned
        + QStringLiteral(") AND (d.date_end IS NULL OR d.date_end > now())) AS is_available \r\n"
                         "FROM f_doc_hs_types t \r\n"
                         "WHERE t.title IN ('Инструкции', 'Уставы', 'Руководства', 'Курсы стрельб', 'Курсы вождения')"));
    TxpMemParamManager params, texts;
    xp::ShowReportWithParam(QStringLiteral("Оценка обеспеченности уставными руководящими документами"), params, &texts);
}

TxpHSDocumentsLookForm *CreateHSDocumentsLookForm(const QString &TableName, const QString &KeyField, QObject *Owner)
{
    auto *f = new TxpHSDocumentsLookForm(Owner);
    f->SetTableName(TableName);
    f->SetKeyField(KeyField);
    return f;
}
