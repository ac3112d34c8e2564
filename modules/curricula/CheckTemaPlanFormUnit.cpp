/*
 * Lists the documents under lesson_detail in the file store and inserts a row into files for those
 * it does not hold. RunCheck has to collect before it adds, because CollectServerFiles fills
 * m_paths and AddMissingFiles turns that list into batched INSERT statements.
 */
#include "CheckTemaPlanFormUnit.h"

#include "SqlText.h"
#include "StringList.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"

#include <QTimer>

#include <memory>

TCheckTemaPlanForm::TCheckTemaPlanForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("CheckTemaPlanForm"));
    FinishCreate();
}

TCheckTemaPlanForm::~TCheckTemaPlanForm() = default;

void TCheckTemaPlanForm::FormCreate()
{
    TxpForm::FormCreate();
    // CollectServerFiles only appends, so the list has to be empty before a run.
    m_paths.clear();
    RunCheck();
}

void TCheckTemaPlanForm::FormShow()
{
    TxpForm::FormShow();
    // Closed once the show has finished, so that a modal run returns at once.
    QTimer::singleShot(0, this, [this] { close(); });
}

void TCheckTemaPlanForm::RunCheck()
{
    CollectServerFiles();
    AddMissingFiles();
    ShowInformation(QStringLiteral("Список файлов актуализирован"));
}

void TCheckTemaPlanForm::CollectServerFiles()
{
    TqdmConnection *connection = xpDataModule()->qdmConnection();
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    TStringList folders;
    connection->GetDirectoryNames(QStringLiteral("lesson_detail\\"), folders);
    progress->SetMax(folders.Count() + 1);
    progress->show();
    progress->SetTitle(QStringLiteral("Получение списка файлов"));
    for (int i = 0; i < folders.Count(); ++i) {
        progress->StepBy(1);
        const QString folder = folders.Strings(i);
        // Each folder is listed three times: itself and its two subfolders. The empty string
        // stands for the folder itself.
        for (const QString &sub : {QString(), QStringLiteral("plantable\\"), QStringLiteral("students\\")}) {
            const QString path = QStringLiteral("lesson_detail\\") + folder + QStringLiteral("\\") + sub;
            TStringList files;
            connection->GetDirectoryListing(path, files);
            for (int k = 0; k < files.Count(); ++k)
                m_paths.append(path + files.Strings(k));
        }
    }
}

void TCheckTemaPlanForm::AddMissingFiles()
{
    m_inserts = 0;
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    progress->SetMax(int(m_paths.size()) + 1);
    progress->show();
    progress->SetTitle(QStringLiteral("Добавление недостающих файлов в базу данных"));
    QString pending;
    // Sends the collected rows as one statement. The LEFT JOIN with fid IS NULL keeps only pairs
    // of path and name not yet in files, so a repeated run inserts nothing twice. The access
    // columns follow from the path.
    const auto flush = [this, &pending] {
        if (pending.isEmpty())
            return;
        xpDataModule()->ExecuteSQL(
            QStringLiteral("INSERT INTO files(file_path, file_name, student_access, plan_table, teacher_access)\r\n"
                           "SELECT t.p, t.fn, CASE WHEN t.p LIKE '%students%' THEN 1 ELSE 0 END, "
                           "CASE WHEN t.p LIKE '%plantable%' THEN 1 ELSE 0 END, "
                           "CASE WHEN t.p NOT LIKE '%students%' AND t.p NOT LIKE '%plantable%' THEN 1 ELSE 0 END\r\n"
                           "FROM (")
            + pending
            + QStringLiteral(") t LEFT JOIN files f ON f.file_path = t.p AND f.file_name = t.fn WHERE f.fid IS NULL; "));
        ++m_inserts;
        pending.clear();
    };
    for (int i = 0; i < m_paths.size(); ++i) {
        progress->StepBy(1);
        const QString &path = m_paths[i];
        const int cut = int(path.lastIndexOf(u'\\')) + 1;
        if (!pending.isEmpty())
            pending += QStringLiteral("UNION\r\n");
        // The two-argument arg fills both places in one pass, so a file name containing %2 stays
        // intact. With 45 paths the flushes come at i = 20, 40 and 44.
        pending += QStringLiteral("SELECT %1::varchar p, %2::varchar fn\r\n")
                       .arg(qdmDataSet::SqlStringLiteral(path.left(cut)), qdmDataSet::SqlStringLiteral(path.mid(cut)));
        // 21 rows in the first batch, 20 after.
        if ((i > 0 && i % 20 == 0) || i == m_paths.size() - 1)
            flush();
    }
}
