// Reading one line of the script driver: the command word, then its arguments. A text argument is either
// quoted, "like this", and read with escapes (\" \\ \/ \n \r \t \b \f \uXXXX, as in JSON), which passes any
// text exactly (spaces at either end, a "#", a line end), or it is the rest of the line, trimmed.
// Comments: a line whose first non-blank character is "#", or, outside quotes, a "#" that begins a word
// ("a #b" is "a"; "a#b" stays text) up to the end of the line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ui::script {

struct Line {
    std::string command;    // empty for a blank or comment line
    std::string_view rest;  // what follows the command word (points into the line read)
};
Line splitCommand(std::string_view line);

class Args {
  public:
    explicit Args(std::string_view rest) : rest_(rest) {}

    // The one text argument. False with `error` set for a bad quoted text or something after its quote.
    bool text(std::string& out, std::string& error) const;
    // A text followed by one last word ("switch TEXT on"): the word is the last word of an unquoted text.
    bool textAndWord(std::string& text, std::string& word, std::string& error) const;
    // The whitespace-separated words up to a comment.
    std::vector<std::string> words() const;

  private:
    std::string_view rest_;
};

}  // namespace ui::script
