#pragma once

#include <QString>
#include <array>
#include <string_view>

class TForm1;

// Every reply handler takes the reply's data (or, for an unknown reply, its prefix).
using ReplyHandler = void (TForm1::*)(const QString&);

// What the dispatcher does with one reply.
struct ReplyAction {
    ReplyHandler handler = nullptr;   // nullptr: the reply is known and ignored
    bool dropLastChar = false;        // FA and FB handlers take their digits without the ";"
    bool thenMemoryGroupOff = false;  // MR on most models: also switch the memory group off and send "SC0;"
    bool passPrefix = false;          // an unknown reply: the handler gets the two-letter prefix
};

// A prefix's handler, or, where the model or the data's length decides, a chooser.
struct ReplyRoute {
    std::string_view prefix;
    ReplyHandler handler = nullptr;  // with no chooser: nullptr means "ignored"
    ReplyAction (*choose)(qsizetype dataLength, int radioModelId) = nullptr;
    bool dropLastChar = false;  // the handler takes the data without its last character
};

// The radio's replies by their two-letter prefix, in the order the dispatcher tries them.
extern const std::array<ReplyRoute, 51> ReplyRoutes;

// The data a handler receives: characters 3 to 72 of the reply.
QString replyData(const QString& reply);

// Chooses the action for a reply of at least four characters, by prefix (exact, case-
// sensitive), the data's length (CO) and the radio model known at this moment (EX, MR, MT, RI).
ReplyAction routeReply(const QString& reply, int radioModelId);
