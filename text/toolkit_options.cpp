#include "text/toolkit_options.h"

#include <FL/Fl.H>

namespace {

// The toolkit keeps the options and whether they were read in two private
// static members. An explicit instantiation may name a private member; the
// friend function it defines hands out the member's address.
struct OptionsRead {
  using type = unsigned char *;
  friend type member(OptionsRead);
};
struct OptionValues {
  using type = unsigned char (*)[Fl::OPTION_LAST];
  friend type member(OptionValues);
};
template <typename Tag, typename Tag::type Member> struct MemberName {
  friend typename Tag::type member(Tag) { return Member; }
};
template struct MemberName<OptionsRead, &Fl::options_read_>;
template struct MemberName<OptionValues, &Fl::options_>;

// Every option is on by default but the arrows' leaving a field.
bool option_default(int option) { return option != Fl::OPTION_ARROW_FOCUS; }

} // namespace

void toolkit_options_fix() {
  unsigned char(&values)[Fl::OPTION_LAST] = *member(OptionValues());
  for (int option = 0; option < Fl::OPTION_LAST; option++)
    values[option] = option_default(option);
  *member(OptionsRead()) = 1;
}
