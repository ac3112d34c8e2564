#pragma once

#include "xpEditFormUnit.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QStackedWidget;
class TDataSource;
class TVirtualStringTree;
class TcxComboBox;
class TcxDBCombobox;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TqdmQuery;

// The record form of one test question: its kind, names, points, time,
// programme, term and topic as bound fields; its text, answers and pictures
// written by the form itself. Once learners have answered, the text, the
// answers and the pictures stay locked.
class TQuestionEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TQuestionEditForm(QObject *Owner = nullptr);
    ~TQuestionEditForm() override;

    struct TAnswer
    {
        qint32 Id = 0;
        QString Text;
        bool Correct = false;
        QString Guid;
    };
    struct TPicture
    {
        QString Name;
        QByteArray Data;
    };

    TcxDBTextEdit *edtQNum = nullptr, *edtQName = nullptr, *edtQNum1 = nullptr;
    TcxDBCombobox *cxDBCombobox1 = nullptr;
    TcxDBLookupComboBox *cbCourse = nullptr, *cbTerm = nullptr, *cbTema = nullptr;
    TcxComboBox *edtQType = nullptr, *cbStatus = nullptr, *EdtShufflemode = nullptr;
    QPlainTextEdit *MDSOurce = nullptr;
    TVirtualStringTree *AGrid = nullptr;
    QWidget *AnswerPanel = nullptr;
    QLabel *lblScore = nullptr, *lblTime = nullptr, *ImgView = nullptr, *lblImgCount = nullptr;
    TAdvGlowButton *AddAnswer = nullptr, *RemoveAnswer = nullptr, *ChangeAnswer = nullptr, *SeqUp = nullptr,
                   *SeqDown = nullptr, *imgAdd = nullptr, *ImgReplace = nullptr, *ImgRemove = nullptr,
                   *ImgPaste = nullptr, *btnImmageLeft = nullptr, *btnImmageRight = nullptr, *FindCourse = nullptr;
    // The picture viewer's menu.
    QMenu *ImgMenu = nullptr;
    QAction *miImgAdd = nullptr, *miImgPaste = nullptr, *miImgPasteWithReplace = nullptr;

    // The form state.
    int QuestionType = 0;
    std::vector<TAnswer> Answers;
    bool AnswersModified = false;
    std::vector<TPicture> Pictures;
    int CurrentPicture = -1;
    bool PicturesModified = false;
    bool Locked = false;
    // The mouse is over the picture viewer: the paste keys work.
    bool MouseOverImage = false;

    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void OnDoShow() override;

    void UpdateTimeScoreColour();
    bool TimeScoreFilled() const;
    void ApplyQuestionType(int TypeIndex);
    void LoadAnswers();
    void SaveAnswers();
    void LoadImages();
    void SaveImages();
    void ShowImage();
    static bool IsImageFile(const QString &FileName);
    void LoadQuestionText();
    bool CheckAnswers();
    void FillTopics();
    bool AnswersExist() const;
    // The first marker of the old name replaced by that of the new one, or
    // removed for an empty new name; case-sensitive.
    static QString ReplaceFirstMarker(const QString &Text, const QString &OldName, const QString &NewName);
    // A picture name that stays inside the question's folder.
    static bool IsSafePictureName(const QString &Name);
    // Adds the picture under its name (refused with a warning for a name
    // that leaves the folder); it becomes current.
    bool AddPicture(const QString &Name, const QByteArray &Data);

    // The picture of the clipboard: its first file when that is an image
    // file, else its bitmap under "clipboard_<date>_<time>.bmp"; false when
    // it holds neither.
    static bool ClipboardPicture(const QMimeData *Data, QString &Name, QByteArray &Bytes);
    // The file dialog's picture; false when cancelled or unreadable.
    bool ChoosePictureFile(QString &Name, QByteArray &Bytes);
    // The current picture takes the name and the bytes.
    void ReplacePicture(const QString &Name, const QByteArray &Bytes, bool ReplaceMarker);

    void AddAnswerClick();
    void RemoveAnswerClick();
    void ChangeAnswerClick();
    void SeqUpClick();
    void SeqDownClick();
    void AGridChecked();
    void AGridNewText(int Row, const QString &Text);
    void edtQTypePropertiesEditValueChanged();
    void imgAddClick();
    void ImgReplaceClick();
    void ImgRemoveClick();
    void ImgPasteClick();
    void ImgPasteWithReplaceClick();
    void ImgMenuPopup();
    void btnImmageLeftClick();
    void btnImmageRightClick();
    void ImgViewMouseEnter();
    void ImgViewMouseLeave();
    // True when the key was a paste key and is consumed.
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void cbCourseChange();
    void FindCourseClick();
    static void edtQNumKeyPress(QChar &Key);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    void fillAnswerGrid();
    void setLocked();
    qint32 recordId() const;
    std::unique_ptr<TqdmQuery> qryCourses, qryTerms, qryTopics;
    TDataSource *dsCourses = nullptr, *dsTerms = nullptr, *dsTopics = nullptr;
    int m_storedType = 0;
};
