// The temporary tables the report run fills from the parameter page: the
// envelope's digits drawn in the postal-index font.
#include "xpEducationMainFormUnit.h"

#include "Exception.h"
#include "cxCheckComboBox.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"
#include "messagesGUIunit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

static void initPostFontResources()
{
    // The pictures live in this static library's resources.
    static const bool done = [] {
        Q_INIT_RESOURCE(postfont);
        return true;
    }();
    (void)done;
}

namespace {

// The picture of "PostFont_<Digit>", its name compared without regard to letter case.
QByteArray postFontPicture(const QString &Digit)
{
    initPostFontResources();
    const QString wanted = QStringLiteral("PostFont_") + Digit;
    const QDir dir(QStringLiteral(":/postfont"));
    for (const QString &file : dir.entryList(QDir::Files)) {
        if (file.section(u'.', 0, 0).compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        QFile f(dir.filePath(file));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
    }
    throw Exception(QStringLiteral("Не найден ресурс ") + wanted);
}

} // namespace

void TxpLumeraMainForm::InsertPostFontDigits(const QStringList &Digits)
{
    // Every picture first: an entry without one inserts nothing.
    QStringList pictures;
    for (int i = 0; i < 6; ++i)
        pictures << StreamToSqlBytea(postFontPicture(Digits.value(i)));
    dataModule().ExecuteSQL(QStringLiteral("insert into tmp_PostFont(pic1, pic2, pic3, pic4, pic5, pic6) values(")
                            + pictures.join(QStringLiteral(", ")) + QStringLiteral("); "));
}

QString TxpLumeraMainForm::BuildReportTableSQL(int Report, int Mode) const
{
    const QString year = QString::number(ParamKey("edtStudyYear", 0));
    if (Mode == 1) {
        if (Report == 60 || Report == 64)
            return QStringLiteral("AND Length(xpc.name) > 0 AND app.studyyear = ") + year;
        if (Report == 68 || Report == 69) {
            // The ticked commissariats; "Все" narrows nothing.
            auto *commissariat = ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtCommissariat"));
            QString sql = Report == 68 ? QStringLiteral(" AND app.studyyear = ") + year : QStringLiteral(" AND studyyear = ") + year;
            const QString keys = CheckComboCheckedKeys(commissariat);
            if (commissariat->DisplayText() != QStringLiteral("Все") && !keys.isEmpty())
                sql += QStringLiteral(" AND f_milstruct in (") + keys + QStringLiteral(") ");
            sql += Report == 68 ? QStringLiteral(" AND Length(Child_lastname) > 0 AND CauseFailureID > 0  ")
                                : QStringLiteral(" AND Length(Child_lastname) > 0 AND IsStudent <> 0 ");
            return sql + QStringLiteral(" ORDER BY FIO");
        }
        return {};
    }
    if (Mode == 10) {
        if (Report == 60 || Report == 64)
            return QStringLiteral("DROP TABLE IF EXISTS tmpr_rpt_64_temp; CREATE TEMPORARY TABLE tmpr_rpt_64_temp AS SELECT "
                                  "Upper(app.child_lastname) || ' ' || app.child_firstname || ' ' || app.child_midname AS fio, "
                                  "app.child_lastname AS lastname, app.child_firstname AS firstname, app.child_midname AS "
                                  "midname FROM xp_applicant app WHERE app.studyyear = ")
                   + year + QStringLiteral(" ORDER BY 1;");
        if (Report == 63)
            return BuildReport63Table();
        // The programme levels ticked, all of them when none is; a list without levels matches nothing.
        QString levels = GetCheckedPreparationKeys(true);
        if (levels.isEmpty())
            levels = QStringLiteral("-1");
        if (Report == 59)
            return QStringLiteral("DROP TABLE IF EXISTS tmpr_rpt_59_temp; CREATE TEMPORARY TABLE tmpr_rpt_59_temp AS SELECT "
                                  "Upper(app.child_lastname) AS lastname, app.child_firstname AS firstname, app.child_midname "
                                  "AS midname, CASE WHEN COALESCE(mc.name, '') = '' THEN xpc.name WHEN xpc.name IS NOT NULL THEN "
                                  "mc.name || ' (' || xpc.name || ')' ELSE mc.name END AS milstruct FROM xp_applicant app LEFT "
                                  "JOIN militarycommissariat mc ON mc.mcid = app.commissariat LEFT JOIN xp_clients xpc ON "
                                  "xpc.idclient = app.f_milstruct WHERE app.studyyear = ")
                   + year + QStringLiteral(" AND app.edu_program IN (") + levels + QStringLiteral(") ORDER BY 1, 2, 3;");
        if (Report == 67)
            return QStringLiteral("DROP TABLE IF EXISTS tmpr_rpt_67_temp; CREATE TEMPORARY TABLE tmpr_rpt_67_temp AS SELECT "
                                  "count(DISTINCT app.xp_key) AS keys, mp.name AS title FROM xp_applicant app JOIN "
                                  "militaryprofession mp ON mp.mpid = app.\"MilitaryProfession\" WHERE app.studyyear = ")
                   + year + QStringLiteral(" AND app.edu_program IN (") + levels
                   + QStringLiteral(") AND app.gpp IN (1, 2, 3) AND app.vvk = 'Годен' GROUP BY mp.name;");
    }
    return {};
}
