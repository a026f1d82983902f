#pragma once
// Answers in place of the editor's dialogs: queued answers for the file dialogs and the input
// box and the questions (nothing queued means cancel), and a record of every message box and
// question.

#include "editor/Askers.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace zlv::test {

class FakeAskers : public Askers {
public:
    std::deque<std::optional<std::wstring>> openAnswers;
    std::deque<std::optional<std::wstring>> saveAnswers;
    std::deque<std::optional<std::wstring>> folderAnswers;
    std::deque<std::optional<std::wstring>> inputAnswers;
    std::vector<OpenFileRequest> openRequests;
    std::vector<SaveFileRequest> saveRequests;
    struct Box {
        std::wstring text;
        std::wstring caption;
        MessageIcon icon;
    };
    std::vector<Box> boxes;
    struct Input {
        std::wstring caption, prompt, value;
    };
    std::vector<Input> inputs;
    std::deque<Answer> answers; // for both kinds of question; OK is Yes
    std::vector<Box> questions; // icon: Warning for Yes/No/Cancel, Information for OK/Cancel

    std::optional<std::wstring> OpenFile(const OpenFileRequest& request) override
    {
        openRequests.push_back(request);
        return Next(openAnswers);
    }
    std::optional<std::wstring> SaveFile(const SaveFileRequest& request) override
    {
        saveRequests.push_back(request);
        return Next(saveAnswers);
    }
    std::optional<std::wstring> PickFolder(const std::wstring&) override
    {
        return Next(folderAnswers);
    }
    std::optional<std::wstring> InputBox(const std::wstring& caption, const std::wstring& prompt,
                                         const std::wstring& value) override
    {
        inputs.push_back({caption, prompt, value});
        return Next(inputAnswers);
    }
    void ShowMessage(const std::wstring& text, const std::wstring& caption,
                     MessageIcon icon) override
    {
        boxes.push_back({text, caption, icon});
    }
    Answer AskYesNoCancel(const std::wstring& text, const std::wstring& caption) override
    {
        questions.push_back({text, caption, MessageIcon::Warning});
        return NextAnswer();
    }
    bool AskOkCancel(const std::wstring& text, const std::wstring& caption) override
    {
        questions.push_back({text, caption, MessageIcon::Information});
        return NextAnswer() == Answer::Yes;
    }

private:
    Answer NextAnswer()
    {
        if (answers.empty())
            return Answer::Cancel;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    static std::optional<std::wstring> Next(std::deque<std::optional<std::wstring>>& answers)
    {
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace zlv::test
