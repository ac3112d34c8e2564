#include "ScienceSignedRecord.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "Field.h"
#include "ModuleSql.h"
#include "StringList.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "xpWaitCursor.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QFileInfo>

namespace xp::science {

QStringList NullDateFields(TqdmTable *Table)
{
    QStringList names;
    for (int i = 0; i < Table->FieldCount(); ++i) {
        TField *f = Table->Fields()[i];
        const TFieldType type = f->DataType();
        if ((type == ftDate || type == ftDateTime || type == ftTimeStamp) && f->IsNull())
            names << f->FieldName();
    }
    return names;
}

void ClearNullDateFields(const QString &Table, const QString &KeyField, qint32 Id, const QStringList &Fields)
{
    QStringList statements;
    for (const QString &name : Fields)
        statements << xp::format(QStringLiteral("UPDATE %0:s SET %2:s = NULL WHERE %1:s = %3:d; "), {Table, KeyField, name, Id});
    if (!statements.isEmpty())
        dataModule().ExecuteSQL(statements.join(QStringLiteral("\r\n")));
}

qint32 PickStaffPosition(QWidget *Owner, qint32 Initial)
{
    QString chosen;
    if (!SelectValues(QStringLiteral("SELECT DISTINCT p.pid, p.name AS \"Должность\" FROM positions p \r\n"
                                     "JOIN vw_staff vs ON vs.positionid = p.pid ORDER BY 2"),
                      QStringLiteral("positions"), QStringLiteral("pid"), Owner, QVariant(), chosen, QString(),
                      QStringLiteral("Выбор должности"), false, false, Initial, QString(), QString(), QString(), false, false))
        return 0;
    return std::max(0, chosen.section(QLatin1Char(','), 0, 0).toInt());
}

bool PickStaffPerson(QWidget *Owner, qint32 Position, qint32 Initial, TStaffChoice &Choice)
{
    TxpLookupForm picker(Owner);
    picker.SetMultiSelect(false);
    picker.setWindowTitle(QStringLiteral("Выбор отрудника"));
    picker.SetTableName(QStringLiteral("people"));
    picker.SetKeyField(QStringLiteral("mid"));
    picker.InitialKey = Initial;
    picker.SetSQL(xp::format(QStringLiteral("SELECT vs.mid, xp_f_get_mid_fio(vs.mid, 0) AS \"ФИО\", pos.name AS \"Должность\", \r\n"
                                            "       vd.name AS \"Подразделение\", pos.pid AS _pid \r\n"
                                            "FROM vw_staff vs \r\n"
                                            "JOIN positions pos ON pos.pid = vs.positionid \r\n"
                                            "LEFT JOIN vw_divisions vd ON vd.id = vs.depid \r\n"
                                            "WHERE (%0:d = 0 OR pos.pid = %0:d) \r\n"
                                            "ORDER BY 2"),
                             {Position}));
    for (TAdvGlowButton *button : {picker.AddButton, picker.EditButton, picker.DeleteButton})
        button->setVisible(false);
    picker.Refresh();
    picker.ShowModal();
    if (!picker.Accepted)
        return false;
    const qint32 mid = picker.DataSource()->CurrentID();
    QString pid;
    picker.DataSource()->SelectedValue(0, QStringLiteral("_pid"), pid);
    if (mid <= 0)
        return false;
    Choice.Person = mid;
    Choice.Position = pid.toInt();
    return true;
}

QString PositionName(qint32 Position)
{
    return xp::sqlText(xp::format(QStringLiteral("SELECT \"name\" FROM positions WHERE pid = %d"), {Position}));
}

QString RankedName(qint32 Person, int Format)
{
    return xp::sqlText(xp::format(QStringLiteral("SELECT CONCAT_WS(' ', mr.short_title, xp_f_get_mid_fio(pf.mid, %1:d)) \r\n"
                                                 "FROM xp_personal_file pf \r\n"
                                                 "LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" \r\n"
                                                 "WHERE pf.mid = %0:d"),
                                  {Person, Format}));
}

bool SoleHolder(qint32 Position, int Format, qint32 &Person, QString &Name)
{
    std::unique_ptr<TqdmQuery> holders = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT vs.mid, CONCAT_WS(' ', mr.short_title, xp_f_get_mid_fio(vs.mid, %1:d)) AS fio \r\n"
                                  "FROM vw_staff vs \r\n"
                                  "JOIN xp_personal_file pf ON pf.mid = vs.mid \r\n"
                                  "LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" \r\n"
                                  "WHERE vs.positionid = %0:d"),
                   {Position, Format}));
    if (holders->RecordCount() != 1)
        return false;
    Person = holders->FieldByName(QStringLiteral("mid"))->AsInteger();
    Name = holders->FieldByName(QStringLiteral("fio"))->AsString();
    return true;
}

QTabWidget *CreateRecordPages(QWidget *Client)
{
    auto *root = new QVBoxLayout(Client);
    root->setContentsMargins(4, 4, 4, 4);
    auto *pages = new QTabWidget(Client);
    pages->setObjectName(QStringLiteral("pcMain"));
    pages->setUsesScrollButtons(true);
    root->addWidget(pages);
    return pages;
}

TAdvGlowButton *SmallButton(QWidget *Parent, const char *Name, const QString &Caption, const QString &Hint)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    b->setToolTip(Hint);
    b->setAutoDefault(false);
    return b;
}

void PlaceSignBlock(QGridLayout *Grid, QCheckBox *Check, const QList<QWidget *> &Controls, int Row)
{
    Grid->addWidget(Check, Row, 0, 1, 8);
    int c = 0;
    for (QWidget *w : Controls)
        Grid->addWidget(w, Row + 1, c++);
}

bool ChooseSignPosition(QWidget *Owner, const QString &PositionText, bool Preset, qint32 &PositionKey, qint32 &PersonKey,
                        TSignChoice &Choice)
{
    if (PositionText.isEmpty())
        PositionKey = 0;
    const qint32 pid = PickStaffPosition(Owner, Preset ? PositionKey : 0);
    if (pid <= 0)
        return false;
    PositionKey = pid;
    Choice.Position = PositionName(pid);
    Choice.Named = SoleHolder(pid, 4, PersonKey, Choice.Name);
    if (!Choice.Named)
        PersonKey = 0;
    return true;
}

bool ChooseSignPerson(QWidget *Owner, const QString &PositionText, qint32 &PositionKey, qint32 &PersonKey, TSignChoice &Choice)
{
    if (PositionText.isEmpty())
        PositionKey = 0;
    TStaffChoice chosen;
    if (!PickStaffPerson(Owner, PositionKey, PersonKey, chosen))
        return false;
    PersonKey = chosen.Person;
    PositionKey = chosen.Position;
    Choice.Name = RankedName(chosen.Person, 4);
    Choice.Position = PositionName(chosen.Position);
    Choice.Named = true;
    return true;
}

QString FolderDocument(const QString &Folder)
{
    TStringList files;
    dataModule().ListServerFolders({Folder}, files);
    return files.Text().trimmed();
}

QString PickDocument(QWidget *Owner, bool Replacing)
{
    QFileDialog dialog(Owner, QStringLiteral("Выберите файл"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString local = xp::runFileDialog(dialog);
    if (local.isEmpty())
        return QString();
    if (Replacing && !ConfirmYesNo(QStringLiteral("Заменить файл на сервере?")))
        return QString();
    if (!CheckUploadFileSize(local)) {
        ShowInformation(QStringLiteral("Невозможно загрузить файл, файл слишком велик"));
        return QString();
    }
    return local;
}

QString PickDownloadTarget(QWidget *Owner, const QString &Name)
{
    const QFileInfo document(Name);
    QFileDialog dialog(Owner, QStringLiteral("Сохранение файла"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Все файлы (*.*)"));
    dialog.selectFile(document.completeBaseName());
    QString target = xp::runFileDialog(dialog);
    if (target.isEmpty())
        return QString();
    if (!document.suffix().isEmpty())
        target += QLatin1Char('.') + document.suffix();
    if (QFileInfo::exists(target)
        && !ConfirmYesNo(QStringLiteral("Файл \"") + target + QStringLiteral("\" существует. Перезаписать?")))
        return QString();
    return target;
}

void DownloadDocument(QWidget *Owner, const QString &Folder, const QString &Name)
{
    if (Name.isEmpty())
        return;
    const QString target = PickDownloadTarget(Owner, Name);
    if (target.isEmpty())
        return;
    try {
        dataModule().DownloadFile(ConcatPaths({Folder, Name}), target);
    } catch (const EFCreateError &) {
        ShowWarning(QStringLiteral("Процесс с таким именем уже запущен."));
    } catch (const std::exception &e) {
        ShowErrorReport(QStringLiteral("Невозможно сохранить файл \"") + target + QStringLiteral("\".\r\n")
                        + xp::exceptionMessage(e));
    }
}

bool ReplaceDocument(const QString &Folder, const QString &Local)
{
    if (!CheckUploadFileSize(Local)) {
        ShowInformation(QStringLiteral("Невозможно загрузить файл, файл слишком велик"));
        return false;
    }
    const QString name = QFileInfo(Local).fileName();
    {
        xp::TWaitCursor wait;
        dataModule().qdmConnection()->UploadFile(Local, ConcatPaths({Folder, name}), false, nullptr);
    }
    TStringList files;
    dataModule().ListServerFolders({Folder}, files);
    for (int i = 0; i < files.Count(); ++i)
        if (files.Strings(i).trimmed() != name.trimmed())
            dataModule().qdmConnection()->RemoveFile(ConcatPaths({Folder, files.Strings(i)}));
    return true;
}

void RemoveDocuments(const QString &Folder)
{
    TStringList files;
    dataModule().ListServerFolders({Folder}, files);
    for (int i = 0; i < files.Count(); ++i)
        dataModule().qdmConnection()->RemoveFile(ConcatPaths({Folder, files.Strings(i)}));
}

} // namespace xp::science
