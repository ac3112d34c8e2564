/*
 * Shows the lessons of one cathedra's groups that have a chosen study state within a term, and
 * saves the shown list as an xlsx file. The filter combos are filled when the form is shown, and a
 * change of school year refills the terms. A reload takes its query from GetSQL, which reads the
 * combos at that moment and passes their keys to ListSql. The filters must therefore be preset
 * before the first load. Both SQL builders are static and depend on their arguments alone.
 */
#include "xpScheduleReplacedLessonsForm.h"

#include "AdvGlowButton.h"
#include "CathedraListExport.h"
#include "CathedraListPanel.h"
#include "CathedraViewLoading.h"
#include "Exception.h"
#include "Format.h"
#include "ProgramMessages.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpUtilUnit.h"

#include <QFileDialog>
#include <QHBoxLayout>

// The base class is built with its deferred tag, and FinishLookCreate closes the constructor once
// the combos, buttons and dialog exist. A widget that the creation steps use has to be built above
// that call.
TxpScheduleReplacedLessons::TxpScheduleReplacedLessons(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{}), m_presets(Owner)
{
    setObjectName(QStringLiteral("xpScheduleReplacedLessons"));
    QHBoxLayout *row = xp::cathedraListFilterRow(ClientArea());
    cbCathedra = xp::cathedraListCombo(row, "cbCathedra", QStringLiteral("Кафедра"), 220);
    cbSchoolYears = xp::cathedraListCombo(row, "cbSchoolYears", QStringLiteral("Учебный год"), 120);
    cbTerm = xp::cathedraListCombo(row, "cbTerm", QStringLiteral("Период"), 160);
    cbStatus = xp::cathedraListCombo(row, "cbStatus", QStringLiteral("Статус занятия"), 140);
    btnRefresh = xp::cathedraListButton(row->parentWidget(), "btnRefresh", QStringLiteral("Обновить"));
    row->addWidget(btnRefresh, 0, Qt::AlignBottom);
    row->addStretch(1);
    btnExport = xp::cathedraListButton(BottomPanel, "btnExport", QStringLiteral("Выгрузить в эл. таблицу"));
    btnExport->setEnabled(false);
    // If the bottom panel has a different kind of layout, the button keeps its parent but gets no
    // place in a row.
    if (auto *buttons = qobject_cast<QHBoxLayout *>(BottomPanel->layout()))
        buttons->insertWidget(0, btnExport);
    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setNameFilters(xp::filterToNameFilters(QStringLiteral("Excel 2007+ (*.xlsx)|*.xlsx")));
    SaveDialog->setDefaultSuffix(QStringLiteral("xlsx"));
    cbSchoolYears->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cbSchoolYearscxComboBoxPropertiesChange"), [this] { cbSchoolYearscxComboBoxPropertiesChange(); });
    });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnRefreshClick"), [this] { btnRefreshClick(); }); });
    connect(btnExport, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnExportClick"), [this] { btnExportClick(); }); });
    setWindowTitle(QStringLiteral("Замены занятий"));
    FinishLookCreate();
}

TxpScheduleReplacedLessons::~TxpScheduleReplacedLessons() = default;

void TxpScheduleReplacedLessons::FormCreate()
{
    TxpLookForm::FormCreate();
    xp::hideCathedraListButtons(*this);
}

void TxpScheduleReplacedLessons::FormShow()
{
    // The presets run at each show and before the load, because the query is made from the
    // selected combo items.
    TxpLookForm::FormShow();
    ApplyPresets();
    // The base list's deferred load: once, after the first show.
    if (!m_shown) {
        // The flag is set before the load, so a load that throws is not repeated by the next show.
        m_shown = true;
        Refresh();
    }
}

// A cathedra qualifies through either branch of the OR. The second branch compares the key with
// one bit added: cathedra 5 is looked up in sdid as 5 | 536870912 = 536870917. The one argument
// fills both %0:d places.
QString TxpScheduleReplacedLessons::CathedrasSql(qint64 Mid)
{
    return xp::format(
        QStringLiteral(
            "SELECT c.idcathedra, c.cathedra \r\n"
            "FROM cathedras c \r\n"
            "WHERE c.idcathedra IN (SELECT cp.cid FROM cathedra_personnel cp WHERE cp.mid = %0:d) \r\n"
            "   OR EXISTS (SELECT 1 FROM permission2mid pm \r\n"
            "              JOIN permission_groups pg ON pg.pmid = pm.pmid \r\n"
            "              JOIN xp_access a ON a.role = pg.pmid AND a.value = 'Полный' \r\n"
            "              JOIN xp_access_rasdel r ON r.xp_key = a.rasdel AND r.name = 'Личный кабинет начальника кафедры' \r\n"
            "              WHERE pm.mid = %0:d AND (c.idcathedra | 536870912) = ANY(pg.sdid)) \r\n"
            "ORDER BY for_sorted_with_numder4(c.cathedra)"),
        {Mid});
}

void TxpScheduleReplacedLessons::ApplyPresets()
{
    // Without a user the person key is 0. Cathedra and status take their first item, or no
    // selection when their list is empty. The term comes last because a change of year refills its
    // combo.
    const TxpUserInfo *user = xpApp().GetUserInfo();
    dataModule().FillComboFromSQL(cbCathedra, CathedrasSql(user ? user->Mid : 0), false, false);
    cbCathedra->setCurrentIndex(cbCathedra->count() > 0 ? 0 : -1);
    dataModule().FillComboFromSQL(cbStatus, QStringLiteral("select st_state_id, study_state from study_states order by st_state_id"),
                                  false, false);
    cbStatus->setCurrentIndex(cbStatus->count() > 0 ? 0 : -1);
    m_presets.PresetSchoolYear(cbSchoolYears);
    m_presets.PresetTerm(cbTerm);
}

void TxpScheduleReplacedLessons::cbSchoolYearscxComboBoxPropertiesChange()
{
    FillTermCombo(cbTerm, GetSelectedKey(cbSchoolYears, 0), false);
}

QString TxpScheduleReplacedLessons::ListSql(qint64 Cathedra, qint64 Status, qint64 Term, const QString &StatusText)
{
    // The choice goes by the status's displayed text, not its key, so renaming a status in
    // study_states silently drops its extra column. Other texts leave the fragment empty.
    QString extra;
    if (StatusText == QStringLiteral("Замена"))
        extra = QStringLiteral(", \r\n  xp_f_get_mid_fio(sh.teacher_mid_before_replace, 1, ', ') AS \"ФИО замещаемого\"");
    else if (StatusText == QStringLiteral("Отмена"))
        extra = QStringLiteral(", \r\n  clr.name AS \"Причина отмены\"");
    // The fragment brings its own leading comma and lands after the last fixed column. ORDER BY
    // counts columns (2 weekday, 4 teacher, 7 room), so a new column placed earlier would change
    // the sorting. The periods join yields a row for each matching pair: period 3 with
    // extra_periods {4} gives two rows.
    return xp::format(
        QStringLiteral(
            "SELECT to_char(s.lesson_date, 'DD.MM.YYYY') AS \"Дата\", \r\n"
            "  xp_weekdays(sh.day_of_week) AS \"День недели\", \r\n"
            "  p.name AS \"Пара\", \r\n"
            "  xp_f_get_mid_fio(sh.teacher_mid, 1, ', ') AS \"ФИО преподавателя\", \r\n"
            "  c.title AS \"Дисциплина\", \r\n"
            "  xp_fget_group_name(g.gid, t.year) AS \"Группа\", \r\n"
            "  get_rooms_short_name(sh.rid, ', ') AS \"Аудитория\", \r\n"
            "  e.typename AS \"Вид занятия\", \r\n"
            "  o.title_index AS \"№ темы\", \r\n"
            "  sh.lesson_num AS \"№ занятия\"%3:s \r\n"
            "FROM vw_schedule s \r\n"
            "JOIN qdm_schedule sh ON sh.sheid = s.sheid \r\n"
            "JOIN periods p ON p.lid = ANY(array_append(coalesce(sh.extra_periods, '{}'::integer[]), sh.period)) \r\n"
            "JOIN terms t ON t.trmid = %2:d \r\n"
            "  AND s.lesson_date BETWEEN to_date(t.term_begin, 'dd.mm.yyyy') AND to_date(t.term_end, 'dd.mm.yyyy') \r\n"
            "JOIN groupname g ON g.gid = sh.gid \r\n"
            "LEFT JOIN courses c ON c.cid = sh.cid \r\n"
            "LEFT JOIN meta_course mc ON mc.id = c.meta_course \r\n"
            "LEFT JOIN eventtools e ON e.typeid = sh.pair_type_id \r\n"
            "LEFT JOIN cancellessonreasons clr ON clr.clrid = sh.st_cancel_id \r\n"
            "LEFT JOIN organizations o ON o.oid = sh.f_organizations \r\n"
            "WHERE g.idcathedra = %0:d AND sh.st_state_id = %1:d \r\n"
            "ORDER BY 2, 4, 7"),
        {Cathedra, Status, Term, extra});
}

void TxpScheduleReplacedLessons::GetSQL(QString &SQL)
{
    SQL = ListSql(GetSelectedKey(cbCathedra, 0), GetSelectedKey(cbStatus, 0), GetSelectedKey(cbTerm, 0), cbStatus->currentText());
}

void TxpScheduleReplacedLessons::Refresh()
{
    // The lambda names the base class's Refresh explicitly; a plain Refresh() would enter this
    // override again without end.
    xp::reloadCathedraList(*this, HostIndicator.data(), [this] { TxpLookForm::Refresh(); });
}

void TxpScheduleReplacedLessons::btnRefreshClick()
{
    // The row count is read after the reload, so export follows the new result and an empty list
    // switches it off.
    Refresh();
    btnExport->setEnabled(xp::listGridRows(*this) > 0);
}

void TxpScheduleReplacedLessons::btnExportClick()
{
    // The same text is the suggested file name and the name given to the writer, for example
    // "Отмена (1 семестр)".
    const QString name = cbStatus->currentText() + QStringLiteral(" (") + cbTerm->currentText() + QStringLiteral(")");
    SaveDialog->selectFile(name);
    const QString fileName = xp::runFileDialog(*SaveDialog);
    // An empty name means that no file was chosen, and nothing is written.
    if (fileName.isEmpty())
        return;
    // Catch clauses are tried in order, so the two file errors stay ahead of the general one to
    // keep their shorter message.
    try {
        xp::writeListGrid(*this, name, fileName);
    } catch (const EFCreateError &) {
        program_messages::Warning(QStringLiteral("Файл занят другим процессом."));
    } catch (const EFOpenError &) {
        program_messages::Warning(QStringLiteral("Файл занят другим процессом."));
    } catch (const std::exception &e) {
        program_messages::ErrorReport(QStringLiteral("Невозможно сохранить файл") + QLatin1Char(' ') + QLatin1Char('"') + fileName + QLatin1Char('"')
                        + QLatin1Char('.') + QStringLiteral("\r\n") + xp::exceptionMessage(e));
    }
}
