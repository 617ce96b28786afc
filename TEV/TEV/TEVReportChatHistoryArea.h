// The panel to report another player from a game's chat history: a yellow title over a
// scrolling list of the other players' lines, each the sender's name in light blue and the
// message. Every entry keeps the sender's user id ("senderID") and the message ("msg") as
// its data, so that whoever owns the panel builds the report from the chosen entry. It
// zooms in and out.
#ifndef TEV_REPORT_CHAT_HISTORY_AREA_H
#define TEV_REPORT_CHAT_HISTORY_AREA_H

#include "TEV/TEVArea.h"
#include "TEV/TEVChatMsg.h"

#include <vector>

namespace TEV {

class BMLabel;
class TextScrollArea;

class ReportChatHistoryArea : public Area {
public:
    ReportChatHistoryArea();
    ~ReportChatHistoryArea() override;

    void Show(bool show, bool animated, float delay);
    // The other players' lines only; none without an online account.
    void LoadFromChatHistory(const std::vector<Ptr<ChatMsg>>& history);

    bool IsShown() const { return isShown; }
    BMLabel* GetTitleLabel() const { return titleLabel.Get(); }
    TextScrollArea* GetHistoryList() const { return historyList.Get(); }

private:
    Ptr<BMLabel> titleLabel;
    Ptr<TextScrollArea> historyList;
    bool isShown = false;
};

}  // namespace TEV

#endif
