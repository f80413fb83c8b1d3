// The pair literals of the commands' own parameters: the separator, the parameter's name
// and the equals sign. One literal per parameter name, whichever commands send it.
public static class LumNetParamNames
{
    public const string bonus_value = "&bonus=";
    public const string carry_value = "&carry=";
    public const string cell = "&pos=";
    public const string device_generation = "&device_gen=";
    public const string device_id = "&device_key=";
    public const string device_model = "&dev_model=";
    public const string device_token = "&push_token=";
    public const string device_uid = "&dev_uid=";
    public const string direction = "&dir=";
    public const string entry_count = "&ent_count=";
    public const string entry_value = "&ent_value=";
    public const string error_text = "&err_text=";
    public const string extra_text = "&text_ext=";
    public const string facebook_friend_ids = "&fb_friends=";
    public const string facebook_user_id = "&fb_user=";
    public const string first_draw = "&first=";
    public const string from_cell = "&pos_from=";
    public const string gacha_id = "&gch_id=";
    public const string game_center_friend_ids = "&gc_friends=";
    public const string game_center_id = "&gc_player_id=";
    public const string item_id = "&itm_id=";
    public const string language = "&lang_no=";
    public const string level_index = "&lv_index=";
    public const string link_code = "&link_cd=";
    public const string list_page = "&page=";
    public const string login_text = "&login_txt=";
    public const string login_text_1 = "&login_a=";
    public const string login_text_2 = "&login_b=";
    public const string minigame_id = "&mg_id=";
    public const string mode_flag = "&mode=";
    public const string notify_enabled = "&notify=";
    public const string number_a = "&num_a=";
    public const string number_b = "&num_b=";
    public const string object_id = "&obj_id=";
    public const string player_level = "&p_level=";
    public const string present_id = "&prs_id=";
    public const string prev_variant_id = "&var_prev=";
    public const string product_id = "&prod_id=";
    public const string quest_id = "&qst_id=";
    public const string search_text = "&search=";
    public const string system_language = "&sys_lang=";
    public const string target_id = "&tgt_id=";
    public const string target_number = "&tgt_num=";
    public const string target_user_id = "&tgt_user=";
    public const string text_value = "&text_val=";
    public const string time = "&act_time=";
    public const string timer_id = "&tmr_id=";
    public const string to_cell = "&pos_to=";
    public const string twitter_friend_ids = "&tw_friends=";
    public const string twitter_user_id = "&tw_user=";
    public const string use_boost = "&boost=";
    public const string variant_id = "&var_id=";

    // Parameters that identify the device or sign the player in: logged masked.
    public static readonly string[] Secret = { device_id, device_token, device_uid, login_text, login_text_1, login_text_2, link_code };
}
