// The title's texts in its hosted cases: the agreement, the account choice, the service's end
// far ahead, the network error and the code entry.
#pragma once

namespace title_case_texts
{
    inline const char* const kTitleTexts =
        "title_agreement_version = v2\n"
        "title_agreement_page_0 = page one\n"
        "title_agreement_page_1 = page two\n"
        "title_agreement_page_2 = page three\n"
        "title_decline_question = leave the game?\n"
        "title_notice_url = https://notice.example/end\n"
        "title_account_question = which account?\n"
        "title_account_no_data = no data\n"
        "title_account_summary = Lv{0} {1}\n"
        "title_account_confirm = sure?\n"
        "title_account_confirm_yes = yes\n"
        "title_account_confirm_no = no\n"
        "service_end_time = 4102444800\n"
        "network_error = network error\n"
        "code_entry_no_account = no account\n"
        "code_entry_enter_code = enter a code\n"
        "code_entry_result_a = code used\n"
        "code_entry_result_b = code expired\n"
        "code_entry_success = welcome {0}\n";
}
