/*
 * Checks that messagesForPeople strips the code location in front of a message, such as "KXM::read
 * - ", and joins several messages into one line. Text that merely contains a dash or a colon must
 * come through unchanged.
 */
#include "usermessages.h"

#include <gtest/gtest.h>

TEST(MessagesForPeople, DropOnlyTheOriginOfEachMessage)
{
    // loadModelFile is taken as an origin without any "::", while Warning is not. The later dash
    // in "Invalid name a - b" stays, as it belongs to the message. A line break becomes a space
    // between messages and disappears at the end.
    const struct {
        const char* messages;
        const char* shown;
    } cases[] = {
        {"KXM::read - Missing KXM header", "Missing KXM header"},
        {"Loading 3DS file failed.\nKXM::importFrom3ds - the main chunk is 68697 bytes long\n",
         "Loading 3DS file failed. the main chunk is 68697 bytes long"},
        {"loadModelFile - mesh 1 [a] has no triangles", "mesh 1 [a] has no triangles"},
        {"Pie3Model::read - The file's events are not kept\r\n", "The file's events are not kept"},
        // Warnings without line breaks of their own run on in one line.
        {"KXM::importFromOBJ - Lines are ignored!KXM::importFromOBJ - Points are ignored!",
         "Lines are ignored! Points are ignored!"},
        // A person's words that merely look like an origin stay as they are.
        {"Warning - the mesh has no name", "Warning - the mesh has no name"},
        {"Line 2: the corner 2 refers to none of the 1 positions", "Line 2: the corner 2 refers to none of the 1 positions"},
        {"Mesh::read - Invalid name a - b", "Invalid name a - b"},
        {"the file is read-only", "the file is read-only"},
        {"A::b -no space after the dash", "A::b -no space after the dash"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messagesForPeople(c.messages), c.shown) << c.messages;
}
