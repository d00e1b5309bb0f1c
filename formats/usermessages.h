#pragma once

#include <string>

// The readers' and checks' messages as a person reads them: one line, each message without the
// leading "Class::function - " that names where in ORVA it came from ("KXM::read - Missing KXM
// header" becomes "Missing KXM header"). Line breaks between messages become spaces.
std::string messagesForPeople(const std::string& messages);
