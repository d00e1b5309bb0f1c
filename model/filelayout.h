#pragma once

// What a reader remembers of the layout of the file a model was read from (its white space,
// the text of its numbers, the order of its records), so that a save in the same format can
// write an unchanged model as the file stood and an edited one with only its edits changed.
// Only the format that made it knows what it holds: the model carries it unread, and it
// stays with every copy of the model until a reader replaces it or the model is cleared.
class FileLayout {
public:
    virtual ~FileLayout() = default;
};
