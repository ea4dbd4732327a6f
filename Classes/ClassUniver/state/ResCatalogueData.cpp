// The picture lists preloaded before each screen. Generated once from the art catalogue; each list is in
// byte order and no name is in two lists.
#include "ResCatalogue.h"

namespace {
// Fifty names, part of every scene in the table, 99 to 108, so a change here alters what each of
// those screens preloads. In byte order capitals come before small letters and the dot before
// digits: TP_btnU.png stands ahead of TP_btnmenu.png, and TP_lock.png ahead of TP_lock1.png. A new
// name has to be placed by that rule, not by the alphabet.
const char* const k_mainLayerRes[] = {
    "TP_BG.png", "TP_aboutL.png", "TP_aboutLogo.png", "TP_abouthzs.png", "TP_abouticon.png", "TP_aboutjp.png",
    "TP_aboutjpbg.png", "TP_aboutxg.png", "TP_aboutyx.png", "TP_aboutzy.png", "TP_aboutzzr.png",
    "TP_btnAbout.png", "TP_btnD.png", "TP_btnMusOff.png", "TP_btnMusOn.png", "TP_btnU.png", "TP_btnmenu.png",
    "TP_cguan.png", "TP_child.png", "TP_fan1.png", "TP_fan2.png", "TP_fan3.png", "TP_fan4.png", "TP_fan5.png",
    "TP_fan6.png", "TP_fan7.png", "TP_jiazi.png", "TP_lock.png", "TP_lock1.png", "TP_lock2.png",
    "TP_lock3.png", "TP_lock4.png", "TP_lock5.png", "TP_lock6.png", "TP_lock7.png", "TP_lock8.png",
    "TP_lockbg.png", "TP_sguang.png", "TP_smalBg.png", "TP_title.png", "TP_title_360.png", "TP_title_91.png",
    "TP_ulBtnD.png", "TP_ulBtnU.png", "TP_ulbg.png", "TP_ulchenggong.png", "TP_ulclose.png",
    "TP_uljiesuo.png", "TP_ulnow.png", "TP_ulsure.png",
};

// Twelve names, used by scene 99 alone. The table puts them after mainLayerRes, so in an empty
// target they take positions 50 to 61 and the scene asks for 62 pictures in total. This is the
// shortest list of the catalogue.
const char* const k_noteLayerRes[] = {
    "nl_aixin.png", "nl_axbuchong.png", "nl_axduihuan.png", "nl_bg.png", "nl_btnSure.png", "nl_btnX.png",
    "nl_btnrD.png", "nl_btnrU.png", "nl_lguanqia.png", "nl_ljinbi.png", "nl_lkaixue.png", "nl_lshengyu.png",
};

// Sixty-four names, used by scene 100 alone and appended first there; with mainLayerRes,
// ScroLayerRes and propsWaitRes the scene comes to 64 + 50 + 61 + 41 = 216 pictures. Several names
// differ only slightly: chg_btnD.png and chg_btndown.png are separate entries, and the endings are
// not uniform, as chg_tweijiesuoL.png has a capital L where chg_tfanshul.png has a small one. Copy
// a name exactly instead of deriving it from a neighbour.
const char* const k_chioceLayerRes[] = {
    "chg_aixin.png", "chg_aixinBtnDown.png", "chg_aixinBtnUp.png", "chg_aixintiao.png", "chg_back.png",
    "chg_bg.png", "chg_btnD.png", "chg_btnU.png", "chg_btndown.png", "chg_btnjiesuo.png", "chg_btnplay.png",
    "chg_btnqidai.png", "chg_btnup.png", "chg_btnzhuan.png", "chg_chuipaopaol.png", "chg_chuipaopaos.png",
    "chg_cpp.png", "chg_dianshi.png", "chg_fish.png", "chg_fishl.png", "chg_fishs.png", "chg_gcaishuzi.png",
    "chg_gdianming.png", "chg_gfanshu.png", "chg_gguanggao.png", "chg_glifa.png", "chg_gtiaofangzi.png",
    "chg_gzhaiguozi.png", "chg_hua.png", "chg_huabg.png", "chg_lock1.png", "chg_lock2.png", "chg_lock3.png",
    "chg_lock4.png", "chg_lock5.png", "chg_lock6.png", "chg_lock7.png", "chg_lock8.png", "chg_num.png",
    "chg_shoubing.png", "chg_tbiaoxian.png", "chg_tcaishuzil.png", "chg_tcaishuzis.png", "chg_tchengji.png",
    "chg_tdianmingl.png", "chg_tdianmings.png", "chg_tfanshul.png", "chg_tfanshus.png", "chg_thand.png",
    "chg_tlifal.png", "chg_tlifals.png", "chg_tqidail.png", "chg_tqidais.png", "chg_ttiaofangzil.png",
    "chg_ttiaofangzis.png", "chg_tweijiesuoL.png", "chg_tweijiesuos.png", "chg_tweijiesuos_3.png",
    "chg_tzhaiguozil.png", "chg_tzhaiguozis.png", "chg_xuxian.png", "chg_zadian1.png", "chg_zadian2.png",
    "chg_zadian3.png",
};

// Sixty-one names for scenes 100 to 108; scene 99 goes without them. Each game appends them last:
// for scene 101 they follow 106 + 47 + 50 + 41 = 244 other names and take positions 244 to 304.
// The sl2_ names precede the sl_ names because the digit 2 sorts before the underscore, and
// sl_+.png precedes sl_3huaLab1.png because the plus sign sorts before digits.
const char* const k_ScroLayerRes[] = {
    "sl2_aixin.png", "sl2_chaoguo.png", "sl2_con.png", "sl2_diaobao.png", "sl2_haoyang.png", "sl2_share.png",
    "sl2_shareGlod.png", "sl2_winlight.png", "sl2_xxx.png", "sl2_zhemediao.png", "sl2_zhuren.png", "sl_+.png",
    "sl_3huaLab1.png", "sl_3huaLab2.png", "sl_bg.png", "sl_bichu.png", "sl_btnX.png", "sl_btnfangjia.png",
    "sl_btngD.png", "sl_btngU.png", "sl_btnjixu.png", "sl_btnrD.png", "sl_btnrU.png", "sl_chengji.png",
    "sl_chizi.png", "sl_danweifen.png", "sl_danweifenb.png", "sl_danweige.png", "sl_danweigeb.png",
    "sl_danweimiao.png", "sl_danweimiaob.png", "sl_danweixia.png", "sl_danweixiab.png", "sl_deifenNum.png",
    "sl_deifenNumb.png", "sl_fabangongshi.png", "sl_fajiazhang.png", "sl_fakaichu.png",
    "sl_fapaocaochang.png", "sl_fasaocesuo.png", "sl_guangmang.png", "sl_hongxian.png", "sl_hua.png",
    "sl_huoquNum.png", "sl_jiazi.png", "sl_jilu.png", "sl_jinbi.png", "sl_jinbiIcon.png", "sl_jinbiNum.png",
    "sl_monGlod.png", "sl_mukun1.png", "sl_mukun2.png", "sl_mukun3.png", "sl_mukun4.png", "sl_mukun5.png",
    "sl_mukun6.png", "sl_sanjiao.png", "sl_shibai.png", "sl_xiahuaxian.png", "sl_xiaozhang.png",
    "sl_zhipian.png",
};

// Forty-one names, loaded for the same scenes as ScroLayerRes, 100 to 108. The pw_pl and pw_pp
// names form two matching sets of eight with the same endings, from liyu to zazhi. An ending added
// to one set but not the other would break that match, and nothing in the catalogue checks it.
const char* const k_propsWaitRes[] = {
    "pw_aixin.png", "pw_aixink.png", "pw_bg.png", "pw_btnX.png", "pw_btngD.png", "pw_btngU.png",
    "pw_btnjiangyou.png", "pw_btnjixu.png", "pw_btnrD.png", "pw_btnrU.png", "pw_btnshiyong.png",
    "pw_hewenzi.png", "pw_jinbi.png", "pw_jinbiBg.png", "pw_jinbiNum.png", "pw_ldeidai.png",
    "pw_ldeidai360.png", "pw_lindanda.png", "pw_llwait.png", "pw_lshengyu.png", "pw_naozhong.png",
    "pw_pianqian.png", "pw_plliyu.png", "pw_plpaopao.png", "pw_plqingjia.png", "pw_plshoutao.png",
    "pw_plshuqian.png", "pw_pltishi.png", "pw_pltoukui.png", "pw_plzazhi.png", "pw_ppliyu.png",
    "pw_pppaopao.png", "pw_ppqingjia.png", "pw_ppshoutao.png", "pw_ppshuqian.png", "pw_pptishi.png",
    "pw_pptoukui.png", "pw_ppzazhi.png", "pw_tfen.png", "pw_tshi.png", "pw_yinying.png",
};

// Forty-seven names for the games only, scenes 101 to 108; scene 100 does not list them. Together
// with mainLayerRes, propsWaitRes and ScroLayerRes they give every game the same base of 47 + 50 +
// 41 + 61 = 199 pictures, to which its own list is added. In byte order the plus and minus signs
// come before the digits, and the digits before getScoNumh.png.
const char* const k_commonRes[] = {
    "getScoNum+.png", "getScoNum-.png", "getScoNum0.png", "getScoNum1.png", "getScoNum2.png",
    "getScoNum3.png", "getScoNum4.png", "getScoNum5.png", "getScoNum6.png", "getScoNum7.png",
    "getScoNum8.png", "getScoNum9.png", "getScoNumh.png", "readyBtn.png", "readyGo4.png", "readyGoOver.png",
    "readyGodi.png", "readyGodi1.png", "readyGodi2.png", "readyGodi3.png", "readyGolun.png", "reday.png",
    "share_Bg.png", "share_qqdown.png", "share_qqup.png", "share_qzonedown.png", "share_qzoneup.png",
    "share_sinadown.png", "share_sinaup.png", "share_tencentdown.png", "share_tencentup.png",
    "share_wxdown.png", "share_wxfdown.png", "share_wxfup.png", "share_wxup.png", "we_lineD1.png",
    "we_lineD2.png", "we_lineU1.png", "we_lineU2.png", "we_redWarn.png", "zt_bg.png", "zt_btnMenu.png",
    "zt_btnmuoff.png", "zt_btnmuon.png", "zt_btnpause.png", "zt_jiazi.png", "zt_lable.png",
};

// The longest list, 106 names, for scene 101 alone, which thereby reaches 199 + 106 = 305
// pictures. The numbered series are uneven: dm_ncuihua runs to 4, while dm_ndachui, dm_nmei and
// dm_nzhenxiang end at 3. The dm_ludan series also lacks the n that the similar series carry. A
// name put together from a pattern can therefore miss the list, so compare it with the entries
// here.
const char* const k_rollCallRes[] = {
    "dm_bg.png", "dm_btuoyuan.png", "dm_bxingzhuang.png", "dm_byizi.png", "dm_bzhuozi.png", "dm_hongcha.png",
    "dm_ludan.png", "dm_ludan1.png", "dm_ludan2.png", "dm_ludan3.png", "dm_ludan4.png", "dm_ncuihua.png",
    "dm_ncuihua1.png", "dm_ncuihua2.png", "dm_ncuihua3.png", "dm_ncuihua4.png", "dm_ndachui.png",
    "dm_ndachui1.png", "dm_ndachui2.png", "dm_ndachui3.png", "dm_ndatuo.png", "dm_ndatuo1.png",
    "dm_ndatuo2.png", "dm_ndatuo3.png", "dm_ndatuo4.png", "dm_nguangtou.png", "dm_nguangtou1.png",
    "dm_nguangtou2.png", "dm_nguangtou3.png", "dm_nguangtou4.png", "dm_nheigou.png", "dm_nheigou1.png",
    "dm_nheigou2.png", "dm_nheigou3.png", "dm_nheigou4.png", "dm_nlindanda.png", "dm_nlindanda1.png",
    "dm_nlindanda2.png", "dm_nlindanda3.png", "dm_nlindanda4.png", "dm_nlinkun.png", "dm_nlinkun1.png",
    "dm_nlinkun2.png", "dm_nlinkun3.png", "dm_nlinkun4.png", "dm_nmei.png", "dm_nmei1.png", "dm_nmei2.png",
    "dm_nmei3.png", "dm_nshanpao.png", "dm_nshanpao1.png", "dm_nshanpao2.png", "dm_nshanpao3.png",
    "dm_nshanpao4.png", "dm_nzhenxiang.png", "dm_nzhenxiang1.png", "dm_nzhenxiang2.png", "dm_nzhenxiang3.png",
    "dm_qiaoke.png", "dm_scuihua1.png", "dm_sdachui1.png", "dm_sdatuo1.png", "dm_sguangtou1.png",
    "dm_shaomei1.png", "dm_sheigou1.png", "dm_slindanda1.png", "dm_slinkun1.png", "dm_sludan1.png",
    "dm_sshanpao1.png", "dm_sshanpao2.png", "dm_szhenxiang.png", "dm_szhenxiang1.png", "dm_szhenxiang2.png",
    "dm_szhenxiang3.png", "dm_szhenxiang4.png", "dm_szhenxiang5.png", "dm_tdaiji1.png", "dm_tdaiji2.png",
    "dm_tncuihua.png", "dm_tndachui.png", "dm_tndatuo.png", "dm_tnguangtou.png", "dm_tnheigou.png",
    "dm_tnlindanda.png", "dm_tnlinkun.png", "dm_tnludan.png", "dm_tnmei.png", "dm_tnshanpao.png",
    "dm_tnu1.png", "dm_tnu2.png", "dm_tnzhenxiang.png", "dm_tshuo1.png", "dm_tshuo2.png", "dm_tshuo3.png",
    "dm_twabikong1.png", "dm_twabikong2.png", "dm_twabikong3.png", "dm_wdao.png", "dm_wganma.png",
    "dm_wwomukun.png", "dm_wwoyoulai.png", "dm_wwozai.png", "dm_wyou.png", "dm_wzaizhe.png", "dm_wzheli.png",
    "dm_wzhene.png",
};

// Sixty-six names for scene 102 alone, 265 pictures with the shared base. Byte order is not number
// order once a series passes 9: ob_dufu1.png is followed by 10, 11 and 12, and only then by
// ob_dufu2.png. A position in this array must not be taken for a picture's number.
const char* const k_openBookRes[] = {
    "ob_bg.png", "ob_book.png", "ob_bookAni1.png", "ob_bookAni2.png", "ob_bookAni3.png", "ob_bookAni4.png",
    "ob_bookAni5.png", "ob_bookAni6.png", "ob_booklight.png", "ob_boyLeft1.png", "ob_boyLeft2.png",
    "ob_boyLjing1.png", "ob_boyLjing2.png", "ob_boyLxiao1.png", "ob_boyLxiao2.png", "ob_boyLxiao3.png",
    "ob_boyRinght.png", "ob_boyRjing1.png", "ob_boyRjing2.png", "ob_boyRxiao1.png", "ob_boyRxiao2.png",
    "ob_boyRxiao3.png", "ob_btnFanD.png", "ob_btnFanU.png", "ob_btnFinD.png", "ob_btnFinU.png",
    "ob_btnbg.png", "ob_dufu1.png", "ob_dufu10.png", "ob_dufu11.png", "ob_dufu12.png", "ob_dufu2.png",
    "ob_dufu3.png", "ob_dufu4.png", "ob_dufu5.png", "ob_dufu6.png", "ob_dufu7.png", "ob_dufu8.png",
    "ob_dufu9.png", "ob_dufuRight.png", "ob_heibanNum.png", "ob_pageNum.png", "ob_pageNumBg.png",
    "ob_tBook.png", "ob_tbody.png", "ob_text.png", "ob_textlineD.png", "ob_textlineU.png", "ob_tfennv1.png",
    "ob_tfennv2.png", "ob_thead1.png", "ob_thead2.png", "ob_tspeak1.png", "ob_tspeak2.png", "ob_tspeak3.png",
    "ob_tspeak4.png", "ob_tspeak5.png", "ob_tturn1.png", "ob_tturn2.png", "ob_twin1.png", "ob_twin2.png",
    "ob_twin3.png", "ob_twin4.png", "ob_twin5.png", "ob_twin6.png", "ob_winlight.png",
};

// Fifty-four names for scene 103 alone, the shortest of the eight game lists; the scene totals 253
// pictures. The table appends it second, after the fifty of mainLayerRes, so it fills positions 50
// to 103 of an empty target. Capitals sort first here too, which puts HC_guiBg.png before
// HC_guia.png.
const char* const k_cutHireRes[] = {
    "HC_BG.png", "HC_body.png", "HC_boyBody.png", "HC_boyEye1.png", "HC_boyEye2.png", "HC_boyEye3.png",
    "HC_boyEye4.png", "HC_boyEye5.png", "HC_boyEye6.png", "HC_boyEye7.png", "HC_boyHead1.png",
    "HC_boyHead2.png", "HC_boyjing1.png", "HC_boyjing2.png", "HC_boyjing3.png", "HC_boyjing4.png",
    "HC_boyjing5.png", "HC_boyshu1.png", "HC_boyshu2.png", "HC_btnLeftD.png", "HC_btnLeftU.png",
    "HC_btnRightD.png", "HC_btnRightU.png", "HC_btnbg.png", "HC_cuterjing.png", "HC_guiBg.png", "HC_guia.png",
    "HC_hand.png", "HC_hand1.png", "HC_hand2.png", "HC_head.png", "HC_head1.png", "HC_head2.png",
    "HC_head3.png", "HC_headlose1.png", "HC_headlose2.png", "HC_jiandao.png", "HC_jingzi1.png",
    "HC_jingzi2.png", "HC_jingzi3.png", "HC_jingzi4.png", "HC_jingzi5.png", "HC_jingzi6.png",
    "HC_jingzi7.png", "HC_light1.png", "HC_light2.png", "HC_light3.png", "HC_pao.png", "HC_pause.png",
    "HC_shu.png", "HC_thand.png", "HC_tidao.png", "HC_toufa1.png", "HC_toufa2.png",
};

// Seventy-two names for scene 104 alone, 271 pictures with the shared base. Series that look alike
// differ in length: gn_maicaidama has four pictures, gn_maicailao and gn_maicaizai five,
// gn_maiyulao four and gn_maiyuzai three. A count taken from one of them does not fit the next.
const char* const k_guessNumberRes[] = {
    "gn_anniushuzi.png", "gn_beidaEff.png", "gn_bg.png", "gn_bg_s.png", "gn_btnD.png", "gn_btnU.png",
    "gn_btnbg.png", "gn_btntiaoD.png", "gn_btntiaoU.png", "gn_caitanzi.png", "gn_guo.png", "gn_hongshuzi.png",
    "gn_jie.png", "gn_madaiji1.png", "gn_madaiji2.png", "gn_madaiji3.png", "gn_madaiji4.png",
    "gn_madaiji5.png", "gn_madaren1.png", "gn_madaren2.png", "gn_madaren3.png", "gn_madaren4.png",
    "gn_madaren5.png", "gn_madaren6.png", "gn_madaren7.png", "gn_maicaidama1.png", "gn_maicaidama2.png",
    "gn_maicaidama3.png", "gn_maicaidama4.png", "gn_maicailao1.png", "gn_maicailao2.png", "gn_maicailao3.png",
    "gn_maicailao4.png", "gn_maicailao5.png", "gn_maicaizai1.png", "gn_maicaizai2.png", "gn_maicaizai3.png",
    "gn_maicaizai4.png", "gn_maicaizai5.png", "gn_maiyulao1.png", "gn_maiyulao2.png", "gn_maiyulao3.png",
    "gn_maiyulao4.png", "gn_maiyuzai1.png", "gn_maiyuzai2.png", "gn_maiyuzai3.png", "gn_manu1.png",
    "gn_manu2.png", "gn_maomifan1.png", "gn_maomifan2.png", "gn_maomizheng1.png", "gn_maomizheng2.png",
    "gn_mashuo1.png", "gn_mashuo2.png", "gn_mugunbeida1.png", "gn_mugunbeida2.png", "gn_mugundaiji1.png",
    "gn_mugundaiji2.png", "gn_mugunshuo1.png", "gn_mugunshuo2.png", "gn_mugunshuo3.png", "gn_mugunshuo4.png",
    "gn_mugunshuo5.png", "gn_mugunshuo6.png", "gn_mugunshuo7.png", "gn_mugunshuo8.png", "gn_pass.png",
    "gn_qiche.png", "gn_show.png", "gn_toukui.png", "gn_toukuishuo.png", "gn_zhutou.png",
};

// Seventy-five names for scene 105 alone, 274 pictures with the shared base. Five series run side
// by side from 1 to 6: TF_1, TF_block1, TF_blocknote1, TF_fanti1 and TF_jianti1 onwards.
// TF_jiaoyin goes up to 10, and its tenth picture stands straight after the first.
const char* const k_jumpHouseRes[] = {
    "TF_1.png", "TF_2.png", "TF_3.png", "TF_4.png", "TF_5.png", "TF_6.png", "TF_Xleft.png", "TF_Xright.png",
    "TF_Xzhong.png", "TF_beijing.png", "TF_block1.png", "TF_block2.png", "TF_block3.png", "TF_block4.png",
    "TF_block5.png", "TF_block6.png", "TF_blocknote1.png", "TF_blocknote2.png", "TF_blocknote3.png",
    "TF_blocknote4.png", "TF_blocknote5.png", "TF_blocknote6.png", "TF_dog1.png", "TF_dog2.png",
    "TF_dog3.png", "TF_fanti1.png", "TF_fanti2.png", "TF_fanti3.png", "TF_fanti4.png", "TF_fanti5.png",
    "TF_fanti6.png", "TF_geziShang.png", "TF_gezixia.png", "TF_gezizhong.png", "TF_heart.png",
    "TF_heigou1.png", "TF_heigou2.png", "TF_heigou3.png", "TF_heigou4.png", "TF_heigou5.png",
    "TF_heigou6.png", "TF_heigou7.png", "TF_jianti1.png", "TF_jianti2.png", "TF_jianti3.png",
    "TF_jianti4.png", "TF_jianti5.png", "TF_jianti6.png", "TF_jiaoyin1.png", "TF_jiaoyin10.png",
    "TF_jiaoyin2.png", "TF_jiaoyin3.png", "TF_jiaoyin4.png", "TF_jiaoyin5.png", "TF_jiaoyin6.png",
    "TF_jiaoyin7.png", "TF_jiaoyin8.png", "TF_jiaoyin9.png", "TF_laoyeye1.png", "TF_laoyeye2.png",
    "TF_laoyeye3.png", "TF_ludan1.png", "TF_ludan2.png", "TF_meizi1.png", "TF_meizi2.png", "TF_meizi3.png",
    "TF_meizi4.png", "TF_meizi5.png", "TF_meizi6.png", "TF_meizi7.png", "TF_meizi8.png", "TF_meiziEye.png",
    "TF_shanpao1.png", "TF_shanpao2.png", "TF_shanpao3.png",
};

// Seventy-two names for scene 106 alone, appended after mainLayerRes; the scene totals 271
// pictures. maoyan.png is the one entry without the zf_ prefix, so a search for the prefix misses
// it. The zf_shanpao and zf_shidatuo names are two sets of sixteen with identical endings, from
// dian1 to yao2, and a change to one set usually has a counterpart in the other.
const char* const k_pickFruitRes[] = {
    "maoyan.png", "zf_beiyaoE.png", "zf_bg.png", "zf_bgqiang.png", "zf_btnD.png", "zf_btnU.png",
    "zf_btnbg.png", "zf_cuihuadj.png", "zf_cuihuaeye.png", "zf_cuihuajing.png", "zf_cuihuajy1.png",
    "zf_cuihuajy2.png", "zf_dianliu1.png", "zf_dianliu2.png", "zf_dianliu3.png", "zf_dianliu4.png",
    "zf_dianliu5.png", "zf_habagou1.png", "zf_habagou2.png", "zf_habagou3.png", "zf_habagou4.png",
    "zf_habagoudj1.png", "zf_habagoudj2.png", "zf_liguangtoudj.png", "zf_liguangtoujing.png",
    "zf_liguangtouxiao1.png", "zf_liguangtouxiao2.png", "zf_lindandajing.png", "zf_lindandaxiao1.png",
    "zf_lindandaxiao2.png", "zf_lingundj.png", "zf_linguneye.png", "zf_lingunjing.png", "zf_shanpaodian1.png",
    "zf_shanpaodian2.png", "zf_shanpaohei.png", "zf_shanpaohua1.png", "zf_shanpaohua2.png",
    "zf_shanpaopa1.png", "zf_shanpaopa2.png", "zf_shanpaopa3.png", "zf_shanpaosth.png", "zf_shanpaostp1.png",
    "zf_shanpaostp2.png", "zf_shanpaostp3.png", "zf_shanpaosty1.png", "zf_shanpaosty2.png",
    "zf_shanpaoyao1.png", "zf_shanpaoyao2.png", "zf_shidatuodian1.png", "zf_shidatuodian2.png",
    "zf_shidatuohei.png", "zf_shidatuohua1.png", "zf_shidatuohua2.png", "zf_shidatuopa1.png",
    "zf_shidatuopa2.png", "zf_shidatuopa3.png", "zf_shidatuosth.png", "zf_shidatuostp1.png",
    "zf_shidatuostp2.png", "zf_shidatuostp3.png", "zf_shidatuosty1.png", "zf_shidatuosty2.png",
    "zf_shidatuoyao1.png", "zf_shidatuoyao2.png", "zf_tugoudj1.png", "zf_tugoudj2.png", "zf_tugoudj3.png",
    "zf_tugouyao1.png", "zf_tugouyao2.png", "zf_tugouyao3.png", "zf_tugouyao4.png",
};

// Sixty-eight names for scene 107 alone, 267 pictures with the shared base. No series here goes
// past 9, so byte order and number order agree within each one; a tenth picture would have to go
// directly after the first. The cpp_shanpao series differ in length: ps has five pictures, tt four
// and zz three.
const char* const k_blowBubblesRes[] = {
    "cpp_aixin.png", "cpp_aixinpp.png", "cpp_bg.png", "cpp_cao1.png", "cpp_cao2.png", "cpp_cao3.png",
    "cpp_cao4.png", "cpp_cao5.png", "cpp_cao6.png", "cpp_cao7.png", "cpp_cao8.png", "cpp_heigou.png",
    "cpp_heigouby.png", "cpp_hmmby.png", "cpp_hmmdaiji.png", "cpp_hmmgz1.png", "cpp_hmmgz2.png",
    "cpp_hmmgz3.png", "cpp_hmmgz4.png", "cpp_hmmxiao1.png", "cpp_hmmxiao2.png", "cpp_hmmxiao3.png",
    "cpp_hmmxiao4.png", "cpp_image.png", "cpp_lindanda1.png", "cpp_lindanda2.png", "cpp_lindanda3.png",
    "cpp_lindanda4.png", "cpp_lindanda5.png", "cpp_lindanda6.png", "cpp_maomi1.png", "cpp_maomi2.png",
    "cpp_maomi3.png", "cpp_maomi4.png", "cpp_maomi5.png", "cpp_maomi6.png", "cpp_maomi7.png",
    "cpp_maomiht1.png", "cpp_maomiht2.png", "cpp_maomiht3.png", "cpp_maomiht4.png", "cpp_paocj.png",
    "cpp_paopt.png", "cpp_paozd.png", "cpp_shanpaoby.png", "cpp_shanpaohx.png", "cpp_shanpaojy.png",
    "cpp_shanpaops1.png", "cpp_shanpaops2.png", "cpp_shanpaops3.png", "cpp_shanpaops4.png",
    "cpp_shanpaops5.png", "cpp_shanpaott1.png", "cpp_shanpaott2.png", "cpp_shanpaott3.png",
    "cpp_shanpaott4.png", "cpp_shanpaozz1.png", "cpp_shanpaozz2.png", "cpp_shanpaozz3.png", "cpp_shuye.png",
    "cpp_yan1.png", "cpp_yan2.png", "cpp_yan3.png", "cpp_yan4.png", "cpp_yan5.png", "cpp_yan6.png",
    "cpp_yan7.png", "cpp_yan8.png",
};

// Seventy-one names for scene 108 alone, 270 pictures with the shared base. The fish_fish series
// has fifteen pictures, fish_fishGold and fish_lindanda fourteen each. Since 10 to 15 sort before
// 2, fish_fish2.png is at index 19 although fish_fish1.png is at 12. The fish_fishGold names
// follow fish_fish9.png because digits sort before capitals.
const char* const k_catchFishRes[] = {
    "fish_bg1.png", "fish_bg2.png", "fish_bg3.png", "fish_caocong.png", "fish_eyu1.png", "fish_eyu2.png",
    "fish_eyu3.png", "fish_eyu4.png", "fish_eyu5.png", "fish_eyu6.png", "fish_eyu7.png", "fish_eyu8.png",
    "fish_fish1.png", "fish_fish10.png", "fish_fish11.png", "fish_fish12.png", "fish_fish13.png",
    "fish_fish14.png", "fish_fish15.png", "fish_fish2.png", "fish_fish3.png", "fish_fish4.png",
    "fish_fish5.png", "fish_fish6.png", "fish_fish7.png", "fish_fish8.png", "fish_fish9.png",
    "fish_fishGold1.png", "fish_fishGold10.png", "fish_fishGold11.png", "fish_fishGold12.png",
    "fish_fishGold13.png", "fish_fishGold14.png", "fish_fishGold2.png", "fish_fishGold3.png",
    "fish_fishGold4.png", "fish_fishGold5.png", "fish_fishGold6.png", "fish_fishGold7.png",
    "fish_fishGold8.png", "fish_fishGold9.png", "fish_fishpos.png", "fish_gou1.png", "fish_gou2.png",
    "fish_gou3.png", "fish_hongcha.png", "fish_lindanda1.png", "fish_lindanda10.png", "fish_lindanda11.png",
    "fish_lindanda12.png", "fish_lindanda13.png", "fish_lindanda14.png", "fish_lindanda2.png",
    "fish_lindanda3.png", "fish_lindanda4.png", "fish_lindanda5.png", "fish_lindanda6.png",
    "fish_lindanda7.png", "fish_lindanda8.png", "fish_lindanda9.png", "fish_mghuoban.png",
    "fish_mugunshou1.png", "fish_mugunshou2.png", "fish_mugunshou3.png", "fish_mugunshou4.png",
    "fish_mugunshou5.png", "fish_muguntou1.png", "fish_muguntou2.png", "fish_muguntuoxie.png",
    "fish_shanpao1.png", "fish_shanpao2.png",
};

// Thirty-six names that belong to no scene in the table: time mode adds them itself, after the
// lists of the next game, so scene 101 then needs 305 + 36 = 341 completions before it opens. They
// also keep that wait from stalling on a scene number the table lacks. With no pictures at all
// there would be no completion and SGGQloadover would not run; with these it runs and passes the
// scene to the loading screen.
const char* const k_timeModeRes[] = {
    "tm_+.png", "tm_Back.png", "tm_baoxiang1.png", "tm_baoxiang2.png", "tm_baoxiang3.png", "tm_baoxiang4.png",
    "tm_bg.png", "tm_guangmang.png", "tm_huoquNum.png", "tm_jinbi.png", "tm_jindutiao1.png",
    "tm_jindutiao2.png", "tm_jucanbg.png", "tm_random1.png", "tm_random2.png", "tm_random3.png",
    "tm_random4.png", "tm_rencuihua.png", "tm_rendachui.png", "tm_rendanda.png", "tm_rendatuo.png",
    "tm_renguangtou.png", "tm_renhaomei.png", "tm_renheigou.png", "tm_renlinkun.png", "tm_renludan.png",
    "tm_renshanpao.png", "tm_renzhenxiang.png", "tm_start.png", "tm_startbg.png", "tm_zadian1.png",
    "tm_zadian2.png", "tm_zadian3.png", "tm_zhaopian1.png", "tm_zhaopian2.png", "tm_zhaopian3.png",
};

}  // namespace

// Ties each list name to its array and length. The text must match the name in RES_CATALOGUE_LISTS
// letter for letter, because the append operations of time mode turn that macro name into the
// lookup text, and the scene table repeats it by hand. A row left out or misspelled still
// compiles: list() then returns null and append adds nothing. A new list needs its array, its row
// here, its entry in the macro and, if a scene preloads it, its place in the scene table.
const std::vector<ResList>& ResCatalogue::lists() {
    // Built on the first call and kept until the program ends, so the pointers that list() hands
    // out into this vector stay valid. The lengths come from sizeof on the arrays themselves: with
    // 8-byte pointers k_mainLayerRes takes 400 bytes, and 400 / 8 = 50. The same division on
    // ResList::names would measure a single pointer and give 1, which is why the count is stored
    // beside it.
    static const std::vector<ResList> all = {
        {"mainLayerRes", k_mainLayerRes, sizeof(k_mainLayerRes) / sizeof(k_mainLayerRes[0])},
        {"noteLayerRes", k_noteLayerRes, sizeof(k_noteLayerRes) / sizeof(k_noteLayerRes[0])},
        {"chioceLayerRes", k_chioceLayerRes, sizeof(k_chioceLayerRes) / sizeof(k_chioceLayerRes[0])},
        {"ScroLayerRes", k_ScroLayerRes, sizeof(k_ScroLayerRes) / sizeof(k_ScroLayerRes[0])},
        {"propsWaitRes", k_propsWaitRes, sizeof(k_propsWaitRes) / sizeof(k_propsWaitRes[0])},
        {"commonRes", k_commonRes, sizeof(k_commonRes) / sizeof(k_commonRes[0])},
        {"rollCallRes", k_rollCallRes, sizeof(k_rollCallRes) / sizeof(k_rollCallRes[0])},
        {"openBookRes", k_openBookRes, sizeof(k_openBookRes) / sizeof(k_openBookRes[0])},
        {"cutHireRes", k_cutHireRes, sizeof(k_cutHireRes) / sizeof(k_cutHireRes[0])},
        {"guessNumberRes", k_guessNumberRes, sizeof(k_guessNumberRes) / sizeof(k_guessNumberRes[0])},
        {"jumpHouseRes", k_jumpHouseRes, sizeof(k_jumpHouseRes) / sizeof(k_jumpHouseRes[0])},
        {"pickFruitRes", k_pickFruitRes, sizeof(k_pickFruitRes) / sizeof(k_pickFruitRes[0])},
        {"blowBubblesRes", k_blowBubblesRes, sizeof(k_blowBubblesRes) / sizeof(k_blowBubblesRes[0])},
        {"catchFishRes", k_catchFishRes, sizeof(k_catchFishRes) / sizeof(k_catchFishRes[0])},
        {"timeModeRes", k_timeModeRes, sizeof(k_timeModeRes) / sizeof(k_timeModeRes[0])},
    };
    // Handed out by const reference: callers share this one table and cannot add to it, and no
    // names are copied until append puts them into a target.
    return all;
}
