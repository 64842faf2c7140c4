#pragma once

#include <string>
#include <string_view>

// Button sets, icons and answers with the numbers of the Windows message box, so ported callers keep their
// constants and their comparisons.
inline constexpr unsigned int MB_OK = 0x0;
inline constexpr unsigned int MB_OKCANCEL = 0x1;
inline constexpr unsigned int MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned int MB_YESNOCANCEL = 0x3;
inline constexpr unsigned int MB_YESNO = 0x4;
inline constexpr unsigned int MB_RETRYCANCEL = 0x5;
inline constexpr unsigned int MB_TYPEMASK = 0xF;

inline constexpr unsigned int MB_ICONHAND = 0x10;
inline constexpr unsigned int MB_ICONERROR = MB_ICONHAND;
inline constexpr unsigned int MB_ICONSTOP = MB_ICONHAND;
inline constexpr unsigned int MB_ICONQUESTION = 0x20;
inline constexpr unsigned int MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned int MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr unsigned int MB_ICONASTERISK = 0x40;
inline constexpr unsigned int MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr unsigned int MB_ICONMASK = 0xF0;

inline constexpr unsigned int MB_DEFBUTTON1 = 0x000;
inline constexpr unsigned int MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned int MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned int MB_DEFMASK = 0xF00;

inline constexpr unsigned int MB_APPLMODAL = 0x0000;
inline constexpr unsigned int MB_SYSTEMMODAL = 0x1000;
inline constexpr unsigned int MB_TASKMODAL = 0x2000;
inline constexpr unsigned int MB_SETFOREGROUND = 0x10000;
inline constexpr unsigned int MB_TOPMOST = 0x40000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

namespace platform {

/// A modal message box without an owner window. Texts are UTF-8; an empty caption shows no title.
/// Show returns one of the ID* answers of the buttons that `type` asks for.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual int Show(std::string_view text, std::string_view caption, unsigned int type) = 0;
};

/// The process's message box, installed at start-up behind `CSingleObject<MessageBox>` (there is no
/// built-in one: a program that shows a box without installing one aborts). Safe to call from any thread.
MessageBox& GetMessageBox();

/// Shorthand for GetMessageBox().Show(...).
int ShowMessageBox(std::string_view text, std::string_view caption, unsigned int type = MB_OK);

/// The answer a box of this type gives when Enter is pressed: its default button (MB_DEFBUTTON*).
int DefaultButton(unsigned int type);
/// The answer of a box closed without a button: Cancel where there is one, otherwise as Windows does.
int EscapeButton(unsigned int type);

/// False when nobody could answer a box: no display, the CI or ORVIK_NO_MODAL environment variable set.
bool CanShowModalBox();

/// The box that never waits: writes caption and text to stderr and returns DefaultButton(type).
class LoggingMessageBox : public MessageBox {
public:
    int Show(std::string_view text, std::string_view caption, unsigned int type) override;
};

/// The desktop program's box: a real box only when it can be answered (a display, not CI, ORVIK_NO_MODAL
/// unset), otherwise the logging box. Chooses per call, so a headless run that changes the environment is
/// honoured at once.
class DesktopMessageBox : public MessageBox {
public:
    int Show(std::string_view text, std::string_view caption, unsigned int type) override;

private:
    LoggingMessageBox m_log;
};

/// Shows the box through SDL. Returns false when SDL could not show it; `answer` is then untouched.
bool ShowSdlMessageBox(const std::string& text, const std::string& caption, unsigned int type, int& answer);

/// First in `main` of a program whose threads show boxes beside a window it draws: when this run was
/// started to show a box (see ShowMessageBoxInOwnRun), shows it and ends the process with the answer;
/// otherwise returns, and from then on the program's boxes off its main thread are shown by such runs.
void AnswerMessageBoxRunIfAsked();

/// Shows the box from a run of this program of its own (its program file started again): SDL would act on
/// the program's window from the calling thread, beside the thread that draws it. The run ends with the
/// caller's thread. False when the program does not answer such runs or the run showed no box.
bool ShowMessageBoxInOwnRun(const std::string& text, const std::string& caption, unsigned int type,
                            int& answer);

}  // namespace platform
