/*
 * Any nonzero WindowShown value in the message state counts as shown.
 */
#include "app/text_links.h"

#include "app/context.h"

bool MessageOrChoiceWindowShown() {
    return ctx().messages.WindowShown != 0;
}
