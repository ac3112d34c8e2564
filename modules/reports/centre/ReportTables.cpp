// The temporary tables the report run fills from the parameter page: the
// envelope's digits drawn in the postal-index font.
#include "xpEducationMainFormUnit.h"

#include "Exception.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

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
