#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "netlib/cstring.h"

/// What the guild window's pages ask of the window that holds them: its state, the notice being edited,
/// the member a question is about, and the questions it asks. The pages know the window only through this.
class IGuildPageOwner {
public:
    /// The notice request's field holds 199 bytes and its end.
    static constexpr size_t kMaxNotice = 199;
    /// The notice box holds this many bytes of the typed line; a longer line leaves the box at the last
    /// text that fitted.
    static constexpr size_t kNoticeBoxBytes = 100;
    /// The text-input line takes this many bytes while the notice box has it.
    static constexpr int32_t kNoticeLineBytes = 200;

    virtual bool IsShow() = 0;
    virtual bool Close(bool keep) = 0;
    virtual bool IsKnown() = 0;
    virtual bool IsMaster() = 0;
    virtual bool IsNoticeEditing() const = 0;
    virtual void SetNoticeEditing(bool on) = 0;
    /// False when the text is not a notice the master may send.
    virtual bool SetNoticeToSend(const std::string& text) = 0;
    virtual const CString& SelectedMember() const = 0;
    virtual void SetSelectedMember(const CString& name) = 0;
    virtual void AskGuildQuestion(int32_t purpose) = 0;

protected:
    ~IGuildPageOwner() = default;
};
