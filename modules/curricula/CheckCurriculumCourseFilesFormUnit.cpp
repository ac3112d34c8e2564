/*
 * Compares the stored files flag of curriculum_course_details rows with the listing of their
 * folders in the file store and corrects the rows that differ. bResolveClick does it in two phases
 * on the calling thread: a scan that builds a script of UPDATE lines, then the execution of that
 * script in chunks under one transaction. processMessages pumps the event queue between steps,
 * which lets CancelButtonClick run in the middle of a run and reach the loops through m_abort and
 * m_transaction. The disabled state of bResolve doubles as the sign that a run is active.
 */
#include "CheckCurriculumCourseFilesFormUnit.h"

#include "Format.h"
#include "StringList.h"
#include "qdmDBClient.h"
#include "qdmDataSet.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TCheckCurriculumCourseFilesForm::TCheckCurriculumCourseFilesForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The widgets are built between the deferred base constructor and FinishCreate, so whatever
    // FinishCreate sets off finds them in place.
    buildUi();
    FinishCreate();
}

// Defined here because the header only forward-declares TxpTransaction, and unique_ptr needs the
// complete type to destroy m_transaction.
TCheckCurriculumCourseFilesForm::~TCheckCurriculumCourseFilesForm() = default;

void TCheckCurriculumCourseFilesForm::buildUi()
{
    setObjectName(QStringLiteral("CheckCurriculumCourseFilesForm"));
    setWindowTitle(QStringLiteral("Исправление данных о наличии файлов в РПД"));
    resize(520, 180);
    auto *root = new QVBoxLayout(ClientArea());
    lCurriculum = new QLabel(QStringLiteral("Учебный план:"), ClientArea());
    lCurriculum->setObjectName(QStringLiteral("lCurriculum"));
    lCurriculumCourse = new QLabel(QStringLiteral("РПД:"), ClientArea());
    lCurriculumCourse->setObjectName(QStringLiteral("lCurriculumCourse"));
    lProgress = new QLabel(QStringLiteral("0/0"), ClientArea());
    lProgress->setObjectName(QStringLiteral("lProgress"));
    pbCheck = new QProgressBar(ClientArea());
    pbCheck->setObjectName(QStringLiteral("pbCheck"));
    pbCheck->setVisible(false);
    root->addWidget(lCurriculum);
    root->addWidget(lCurriculumCourse);
    root->addWidget(lProgress);
    root->addWidget(pbCheck);
    auto *buttons = new QHBoxLayout();
    bResolve = new QPushButton(QStringLiteral("Исправить"), ClientArea());
    bResolve->setObjectName(QStringLiteral("bResolve"));
    CancelButton = new QPushButton(QStringLiteral("Отмена"), ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setProperty("cancel", true);
    bResolve->setAutoDefault(false);
    CancelButton->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(bResolve);
    buttons->addWidget(CancelButton);
    root->addLayout(buttons);
    connect(bResolve, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("bResolveClick"), [this] { bResolveClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
}

QList<QPair<int, int>> TCheckCurriculumCourseFilesForm::Chunks(int LineCount)
{
    // Full chunks while more than 26 lines remain; the rest, with the commit,
    // goes last.
    QList<QPair<int, int>> out;
    int index = 0;
    // The last chunk of a long script holds 2 to 26 lines, so the closing COMMIT never travels
    // alone. 52 lines give (0,25), (25,25), (50,2); 51 lines give (0,25), (25,26); 26 lines give
    // the single chunk (0,26), and 0 lines give none.
    while (index < LineCount - 1 - ChunkLines) {
        out.append({index, ChunkLines});
        index += ChunkLines;
    }
    if (index < LineCount)
        out.append({index, LineCount - index});
    return out;
}

// Handlers run from inside this call, so after it returns m_abort may be set and m_transaction may
// be gone. Callers have to check m_abort before they send more SQL.
void TCheckCurriculumCourseFilesForm::processMessages()
{
    QCoreApplication::processEvents();
    if (OnStep)
        OnStep();
}

void TCheckCurriculumCourseFilesForm::bResolveClick()
{
    // A second press while a run is active does nothing.
    if (!bResolve->isEnabled())
        return;
    bResolve->setEnabled(false);
    // A run cancelled earlier leaves the flag set, which would stop this one after its first row.
    m_abort = false;
    bool reachedEnd = false;
    // Runs on each way out, exceptions included. As it is declared before the dataset q, q is
    // destroyed first and the table is dropped after that. A cancel during the scan leaves
    // reachedEnd false and the table in place; the DROP that opens the next run deals with it.
    const auto done = qScopeGuard([this, &reachedEnd] {
        bResolve->setEnabled(true);
        // Through the guard: a failing drop must not leave this (noexcept)
        // destructor, it gets the error box.
        if (reachedEnd)
            Guard(QStringLiteral("bResolveClick"), [] {
                xpDataModule()->ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_update_curriculum_course; "));
            });
    });
    TxpDataModule &dm = *xpDataModule();
    // The joins can return one details row several times, for instance for a curriculum with two
    // study years. The script then repeats an UPDATE with the same value, which changes nothing
    // more. A NULL flag is read as false.
    dm.ExecuteSQL(QStringLiteral(
        "DROP TABLE IF EXISTS tmp_update_curriculum_course; "
        "CREATE TEMPORARY TABLE tmp_update_curriculum_course AS "
        "SELECT cu.cname AS curriculum_title, cu.idcurriculum, cc.title AS curriculum_course_title, "
        "coalesce(ccd.files, false) AS files, cc.id_curriculum_course, ccd.id_curriculum_course_details, "
        "o.oid, ey.eyid, tl.tlid "
        "FROM curriculum_course cc "
        "JOIN curriculum_detail cd ON cd.id_curr_detail = ANY(cc.id_curr_details) OR cd.id_curr_detail = cc.id_curr_detail "
        "JOIN curriculum cu ON cu.idcurriculum = cd.idcurriculum "
        "JOIN studyyears2curriculum sy ON sy.idcurriculum = cu.idcurriculum "
        "JOIN curriculum_course_details ccd ON ccd.id_curriculum_course = cc.id_curriculum_course "
        "JOIN organizations o ON o.oid = ccd.oid JOIN educationyears ey ON ey.eyid = ccd.eyid "
        "JOIN termslist tl ON tl.tlid = ccd.tlid "
        "ORDER BY cu.cname, cc.title; "));
    QStringList script{QStringLiteral("START TRANSACTION;")};
    const auto q = dm.CreateDataSetFromSQL(QStringLiteral("SELECT * FROM tmp_update_curriculum_course"));
    const int count = q->RecordCount();
    if (count == 0) {
        reachedEnd = true;
        ShowInformation(QStringLiteral("Не найдены рабочие программы дисциплин"));
        return;
    }
    try {
        pbCheck->setVisible(true);
        pbCheck->setMinimum(1);
        pbCheck->setMaximum(count);
        pbCheck->setValue(1);
        for (q->First(); !q->Eof(); q->Next()) {
            lCurriculum->setText(QStringLiteral("Учебный план: ") + q->FieldByName(u"curriculum_title")->AsString());
            lCurriculumCourse->setText(QStringLiteral("РПД: ") + q->FieldByName(u"curriculum_course_title")->AsString());
            lProgress->setText(xp::format(QStringLiteral("Подготовка скрипта: %0:d/%1:d "), {pbCheck->value(), count}));
            processMessages();
            TStringList files;
            // The folder is built from four keys: course 7, year 3, term 2 and organization 1 give
            // curriculum-course-details\7\3-2\1\.
            dm.qdmConnection()->GetDirectoryListing(
                xp::format(QStringLiteral("curriculum-course-details\\%d\\%d-%d\\%d\\"),
                           {q->FieldByName(u"id_curriculum_course")->AsInteger(), q->FieldByName(u"eyid")->AsInteger(),
                            q->FieldByName(u"tlid")->AsInteger(), q->FieldByName(u"oid")->AsInteger()}),
                files);
            const bool flagged = q->FieldByName(u"files")->AsBoolean();
            // Only a mismatch produces a line, so the new value is simply the opposite of the
            // stored one: a set flag with an empty folder becomes FALSE, a cleared flag with files
            // becomes TRUE.
            if (flagged != (files.Count() > 0))
                script.append(xp::format(QStringLiteral("UPDATE curriculum_course_details \r\nSET files = %0:s \r\n"
                                                        "WHERE id_curriculum_course_details = %1:d; "),
                                         {flagged ? QStringLiteral("FALSE") : QStringLiteral("TRUE"),
                                          q->FieldByName(u"id_curriculum_course_details")->AsInteger()}));
            // On the last row this asks for count + 1, which QProgressBar ignores as out of range,
            // so the bar stays at count.
            pbCheck->setValue(pbCheck->value() + 1);
            // No transaction exists during the scan, so leaving here has nothing to roll back.
            if (m_abort)
                return;
        }
        script.append(QStringLiteral("COMMIT;"));
    } catch (const std::exception &) {
        reachedEnd = true;
        ShowInformation(QStringLiteral("Не удалось составить скрипт обновления"));
        return;
    }

    reachedEnd = true;
    bool committed = false;
    pbCheck->setValue(1);
    pbCheck->setMaximum(script.size());
    lCurriculum->setText(QStringLiteral("Учебный план: "));
    lCurriculumCourse->setText(QStringLiteral("РПД: "));
    try {
        // For 52 lines the bar shows 1, 25 and 52.
        for (const auto &[first, lines] : Chunks(int(script.size()))) {
            // The last chunk shows the line count, the others their first line.
            pbCheck->setValue(first + lines == script.size() ? int(script.size()) : std::max(1, first));
            lProgress->setText(xp::format(QStringLiteral("Выполнение скрипта: %0:d/%1:d "), {pbCheck->value(), script.size()}));
            processMessages();
            // A confirmed cancel has already ended the transaction, or came before it was made.
            // Without this check the chunk would be sent outside any transaction.
            if (m_abort)
                break;
            // The script's first and last lines are the transaction's own: a
            // session renewed between chunks then refuses the rest instead of
            // running it, and the commit, outside the transaction.
            QStringList chunk = script.mid(first, lines);
            // The transaction object is made with the first chunk, so the slow folder scan does
            // not hold one open.
            if (first == 0) {
                chunk.removeFirst();
                m_transaction = std::make_unique<TxpTransaction>(dm, TxpTransaction::Upper());
            }
            const bool last = first + lines == script.size();
            if (last)
                chunk.removeLast();
            // With no mismatch the script is just its two transaction lines. Both are stripped, no
            // SQL is sent, and the run still ends with the success message.
            if (!chunk.isEmpty())
                dm.ExecuteSQL(chunk.join(QStringLiteral("\r\n")));
            // The last chunk committed: nothing is left to roll back, a later
            // cancel cannot undo it.
            if (last) {
                m_transaction->Commit();
                m_transaction.reset();
                committed = true;
            }
            processMessages();
            if (m_abort && !committed)
                break;
        }
    } catch (const std::exception &) {
        // Drops the chunks sent so far before the message box opens.
        m_transaction.reset();
        ShowInformation(QStringLiteral("Не удалось выполнить скрипт обновления"));
        return;
    }
    if (m_abort && !committed) {
        // Broken off before the commit; the cancel handler rolled back
        // already when it could.
        m_transaction.reset();
        return;
    }
    ShowInformation(QStringLiteral("Данные обновлены"));
}

void TCheckCurriculumCourseFilesForm::CancelButtonClick()
{
    // With no run active the button simply closes the form.
    if (bResolve->isEnabled()) {
        SetModalResult(mrCancel);
        close();
        return;
    }
    // During a run this is reached through processMessages, so the run stands still while the
    // question is open and sees m_abort once the handler returns.
    if (!ConfirmYesNo(QStringLiteral("Прервать обновление данных?")))
        return;
    // Ending the transaction rolls back what the chunks sent.
    m_transaction.reset();
    m_abort = true;
}
