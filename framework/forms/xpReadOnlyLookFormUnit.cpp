/*
 * Provides a list form stripped of its editing buttons, a factory that fills such a form with a
 * table, key and query, and the text of a subquery that selects the current user's disciplines.
 * The form and the subquery are independent: a caller may use either alone.
 */
#include "xpReadOnlyLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "cxlogger.h"
#include "xpAppUnit.h"

#include <QStringList>

// Virtual calls made while a base constructor runs do not reach this class, so the creation is
// finished from here, where SetAccess is already the override below.
TxpReadOnlyLookForm::TxpReadOnlyLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpReadOnlyLookForm"));
    FinishLookCreate();
}

void TxpReadOnlyLookForm::SetAccess()
{
    ReadOnly = true;
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton, CloneButton}) {
        b->setVisible(false);
        b->setEnabled(false);
    }
}

TxpReadOnlyLookForm *CreateReadOnlyLookForm(const QString &TableName, const QString &KeyField, const QString &Caption,
                                            QObject *Owner, const QString &SQL)
{
    try {
        auto *form = new TxpReadOnlyLookForm(Owner);
        form->SetTableName(TableName);
        form->SetKeyField(KeyField);
        form->SetSQL(SQL);
        form->AutoRefresh = true;
        form->setWindowTitle(Caption);
        return form;
    } catch (const std::exception &e) {
        // Logged here for the context, then rethrown unchanged, so the caller still has to handle
        // the failure.
        TLogSystem::GetLogger(QStringLiteral("forms"))->LogException(nullptr, e, QStringLiteral("CreateReadOnlyLookForm "));
        throw;
    }
}

QString GetUserCathedraCoursesFilter()
{
    // UNION drops duplicates, so a discipline found by several of the four routes is listed once.
    // Roles hold a cathedra's id with one more bit set: id 5 is looked up in sdid as 536870917.
    static const char16_t *const Lines[] = {
        u"-- Дисциплины РПД кафедры, в составе которой находится текущий пользователь",
        u"SELECT DISTINCT c2c.cid",
        u"FROM cathedra_personnel cp",
        u"JOIN course2cathedra c2c ON c2c.cathedraid = cp.cid",
        u"WHERE mid = %0:d",
        u"--",
        u"UNION",
        u"-- Дисциплины РПД кафедр, указанных в ролях пользователя",
        u"SELECT c2c.cid",
        u"FROM permission2mid p2m",
        u"JOIN permission_groups pg ON pg.pmid = p2m.pmid",
        u"JOIN cathedras ca ON ca.idcathedra | 536870912 = ANY(pg.sdid)",
        u"JOIN course2cathedra c2c ON c2c.cathedraid = ca.idcathedra",
        u"WHERE p2m.mid = %0:d",
        u"--",
        u"UNION",
        u"-- Дисциплины РПД из личного дела текущего пользователя",
        u"SELECT cid",
        u"FROM teachers",
        u"WHERE cid > 0",
        u"  AND mid = %0:d",
        u"--",
        u"UNION",
        u"-- Дисциплины РПД из расписания занятий",
        u"SELECT s.cid",
        u"FROM vw_schedule s",
        u"JOIN school_year sy ON sy.xp_key = s.school_year",
        u"WHERE NOW() BETWEEN sy.begdate AND sy.enddate",
        u"  AND %0:d = ANY(s.teacher_mid)",
    };
    QStringList lines;
    for (const char16_t *line : Lines)
        lines.append(QString::fromUtf16(line) + QLatin1Char(' '));
    // The four %0:d places all take the same argument, the user's Mid, so one value is enough.
    return xp::format(lines.join(QStringLiteral("\r\n")), {qint64(xpApp().GetUserInfo()->Mid)});
}
