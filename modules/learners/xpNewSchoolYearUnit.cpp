#include "xpNewSchoolYearUnit.h"

#include <QByteArray>

QString ApplyGroupNameTemplate(const QString &Name, const QString &Template, int OldCourse, int NewCourse)
{
    QByteArray name = Name.toUtf8();
    const QByteArray mask = Template.toUtf8();
    if (OldCourse < 0 || OldCourse > 9 || NewCourse < 0 || NewCourse > 9)
        return Name;
    const char oldDigit = char('0' + OldCourse);
    const int length = int(qMin(name.size(), mask.size()));
    for (int i = 0; i < length; ++i)
        if (mask[i] == '#' && name[i] == oldDigit) {
            name[i] = char('0' + NewCourse);
            return QString::fromUtf8(name);
        }
    return Name;
}

namespace xp::new_school_year {

QDate MovementDate(const QDate &EndDate)
{
    return EndDate.isValid() ? EndDate.addDays(15 - EndDate.dayOfWeek()) : QDate();
}

QList<bool> RepeatedNames(const QStringList &Names)
{
    QList<bool> repeated(Names.size(), false);
    for (int i = 0; i < Names.size(); ++i)
        for (int j = 0; j < i; ++j)
            if (Names[i].compare(Names[j], Qt::CaseInsensitive) == 0) {
                repeated[i] = true;
                repeated[j] = true;
            }
    return repeated;
}

bool HoldsCourseDigit(const QString &OldName, const QString &Template, int OldCourse)
{
    const QByteArray name = OldName.toUtf8(), mask = Template.toUtf8();
    const int at = int(mask.indexOf('#'));
    if (at < 0 || at >= name.size())
        return false;
    bool ok = false;
    const int digit = QString(QChar::fromLatin1(name[at])).toInt(&ok);
    return ok && digit == OldCourse;
}

} // namespace xp::new_school_year
