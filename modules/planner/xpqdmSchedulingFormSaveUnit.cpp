// Step IV of the planner wizard: the groups run and the save of its best
// plan as one timetable variant per calendar week, in one transaction.

#include "xpqdmSchedulingFormUnit_v_2_0.h"

#include "Clock.h"
#include "DateUtils.h"
#include "Exception.h"
#include "Field.h"
#include "Format.h"
#include "ProgramMessages.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpSchedulePlannerDiagnosisUnit.h"
#include "xpSchedulePlannerGeneticAlgUnit.h"
#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerSaveUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScopeGuard>

#include <memory>
#include <vector>

namespace {

// The user has seen why the save ended; nothing more to say.
XP_DECLARE_EXCEPTION(EPlannerSaveEnded, Exception)

} // namespace

void TxpqdmSchedulingForm_v_2_0::e04_GetSchedule_ButtonClick()
{
    QString saved;
    if (!SaveGroupsSchedule(saved))
        return;
    StreamGroupSchedules.reset();
    StreamGroupsModel.reset();
    SavedVariantId = saved;
    program_messages::Information(QStringLiteral("Вариант расписания составлен."));
    e04_GetSchedule_Button->setEnabled(false);
    enableAndFocus(e05_CheckSchedule_Button);
}

bool TxpqdmSchedulingForm_v_2_0::SaveGroupsSchedule(QString &VariantId)
{
    CheckConnection();
    e03_SetLessons_Button->setEnabled(false);
    e03_ShowResult_Button->setEnabled(false);
    setEnabled(false);
    TxpSchedulePlannerInputBuilder::TBuilt<TxpSchedulePlannerGeneticAlgGroups> built;
    std::unique_ptr<TxpFindIndicatorForm> busy;
    // Whatever ends the step: the algorithm before its model, then the busy
    // window, then the wizard takes input again.
    const auto cleanUp = qScopeGuard([&] {
        built.Planner.reset();
        Planner = nullptr;
        built.Model.reset();
        QCoreApplication::processEvents();
        if (busy) {
            busy->close();
            busy.reset();
        }
        QCoreApplication::processEvents();
        setEnabled(true);
    });
    try {
        built = RunGroupsStep();
    } catch (const EPlannerBuildBreak &) {
        // The user's choice: no box, step IV stays open.
        return false;
    }
    TxpSchedulePlannerIndividual *best = built.Planner->GetBestIndivid(nullptr);
    if (!best)
        throw Exception(QStringLiteral("Планировщик не дал ни одного варианта расписания."));
    // A plan that breaks a hard restriction is saved only when the user
    // says so; the replay leaves the individual as it was.
    const std::vector<TxpSchedulePlannerFinding> findings = TxpSchedulePlannerDiagnosis(*built.Model).RunFindings(*best);
    if (!findings.empty() && ClashReport
        && !ClashReport(*built.Model, findings, false, TxpSchedulePlannerClashReportForm::TMode::AskSave))
        return false;
    best->ExpandFullSchedule();
    best->MergePresetSchedule();
    best->ClearBusyMarkers();

    CheckConnection();
    // Without an owner: the wizard is disabled meanwhile, the window must not be.
    busy = std::make_unique<TxpFindIndicatorForm>(nullptr);
    busy->SetTitle(QStringLiteral("Обработка результата..."));
    busy->SetPosition(1);
    busy->SetMax(4);
    busy->show();
    QCoreApplication::processEvents();

    TxpDataModule &dm = *xpDataModule();
    const TxpSchedulePlannerInitial &model = built.Planner->Initial();
    const int year = selectedSchoolYear();
    QDate yearBegin;
    {
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT begdate FROM school_year WHERE xp_key = %d"), {year}));
        if (!q->Eof() && !q->Fields().Fields(0)->IsNull())
            yearBegin = q->Fields().Fields(0)->AsDateTime().date();
    }
    if (!yearBegin.isValid())
        throw Exception(QStringLiteral("Не задана дата начала учебного года."));
    const QDate start = xp::dayZero().date().addDays(model.Repository().StartDay());
    const int firstWeek = planner_save::WeekIndex(yearBegin, start);
    std::vector<int> periods;
    {
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(planner_save::PeriodListSql(year));
        for (q->First(); !q->Eof(); q->Next())
            periods.push_back(q->Fields().Fields(0)->AsInteger());
    }
    // Refused before anything of the save is sent.
    planner_save::CheckPeriodList(model, periods);

    // A failure of these inserts is shown with the statement and ends the save.
    const auto insertReturning = [&dm](const QString &Sql) {
        QString text;
        try {
            dm.GetStringFromSQL(text, Sql);
        } catch (const std::exception &e) {
            program_messages::ErrorReport(QStringLiteral("При исполнении запроса:\r\n\r\n") + Sql
                                          + QStringLiteral("\r\n\r\n") + QStringLiteral("возникла ошибка:")
                                          + QStringLiteral("\r\n\r\n") + xp::exceptionMessage(e));
            throw EPlannerSaveEnded(QStringLiteral("save ended"));
        }
        return planner_save::ReturnedKey(text, Sql);
    };
    QElapsedTimer repaint;
    repaint.start();
    // The busy window is application-modal: the repaint is what matters,
    // and a large term has about 10^5 steps.
    const auto step = [&repaint] {
        if (repaint.elapsed() >= 50) {
            QCoreApplication::processEvents();
            repaint.restart();
        }
    };

    int lastVariant = 0;
    try {
        // Rolled back on every path that does not reach the commit, so that
        // the connection never stays inside an aborted transaction.
        TxpTransaction transaction(
            dm, TxpTransaction::Texts{QStringLiteral("BEGIN;"), QStringLiteral("COMMIT;"), QStringLiteral("rollback; ")});
        const int master = insertReturning(planner_save::MasterInsert(TermId, xp::now()));
        const QStringList statements = planner_save::SlotWalk(
            model, best->FullSchedule(), firstWeek, periods,
            [&](const planner_save::TWeek &Week) {
                lastVariant = insertReturning(planner_save::WeekVariantInsert(Week, year, master));
                busy->SetTitle(planner_save::WeekCaption(Week));
                return lastVariant;
            },
            step);
        busy->SetTitle(QStringLiteral("Сохранение результата..."));
        busy->SetMax(int(statements.size()));
        busy->SetPosition(1);
        busy->repaint();
        for (const QString &batch : planner_save::Batches(statements, 25)) {
            dm.ExecuteSQL(batch);
            busy->StepBy(25);
        }
        transaction.Commit();
    } catch (const EPlannerSaveEnded &) {
        return false;
    }
    VariantId = lastVariant > 0 ? QString::number(lastVariant) : QString();
    return true;
}
