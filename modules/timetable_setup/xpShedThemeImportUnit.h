#pragma once

#include "xpFormUnit.h"

#include <QDate>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TcxComboBox;

// "Замена темы и номера занятия": asked by the timetable import for a
// lesson whose theme or lesson number was not matched; offers the themes
// of the discipline for the group and a lesson of the thematic plan, and
// says how the import goes on (ResultMode).
class TxpShedThemeImportForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpShedThemeImportForm(QObject *Owner = nullptr);
    ~TxpShedThemeImportForm() override;

    // 0 closed without a choice, 1 "Применить", 2 "Прервать импорт",
    // 3 go on creating missing themes, 4 go on without creating them.
    enum : quint8 { rmNone = 0, rmApply = 1, rmStop = 2, rmContinueCreate = 3, rmContinueNoCreate = 4 };

    QLabel *lblGroupVal = nullptr;
    QLabel *lblDisciplineVal = nullptr;
    QLabel *lblLessonTypeVal = nullptr;
    QLabel *lblDateVal = nullptr;
    QLabel *lblPairVal = nullptr;
    QLabel *lblNumber = nullptr;
    QLabel *lblTheme = nullptr;
    TcxComboBox *cbNumber = nullptr;
    QLineEdit *edTheme = nullptr;
    QPushButton *btnAddTheme = nullptr;
    QPushButton *btnDelTheme = nullptr;
    QCheckBox *chkCreateTheme = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *btnStop = nullptr;
    QPushButton *btnContinue = nullptr;

    qint32 SchoolYearId = 0;
    qint32 GroupId = 0;
    qint32 DisciplineId = 0;
    qint32 LessonKindId = 0;
    QDate LessonDate;
    qint32 ThemeOid = 0;
    QString ThemeText;
    QString NumberText;
    bool CreateThemeDefault = true;
    quint8 ResultMode = rmNone;
    qint32 LessonId = 0;
    // The lesson picked into edTheme, 0 when its text was typed.
    qint32 EdThemeLessonId = 0;

    void SetThemeOid(qint32 Oid);
    // The lesson the picker gave: its number into edTheme, read-only.
    void SetPickedLesson(qint32 Id);

    void FormShow() override;
    void cbThemecxComboBoxPropertiesChange();
    void edThemeChange();
    void btnAddThemeClick();
    void btnDelThemeClick();
    void btnApplyClick();
    void btnStopClick();
    void btnContinueClick();

    // The query of the theme list.
    QString ThemesSQL() const;
    QString LessonsSQL() const;

private:
    void buildUi();
    void FillThemes();
    void UpdateMarks();
    void finish(quint8 Mode);
};
