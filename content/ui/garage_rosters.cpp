/*
 * Holds the garage's bike and skin tables, which are looked up by position, so the order of
 * entries matters as much as their content.
 */
#include "content/ui/garage_rosters.h"

namespace content {

// The English name doubles as a storage key, so rewording it detaches the owned flag already
// saved.
const std::array<BikeEntry, 3> kGarageBikes = {{
    {"Desert Runner", "沙漠行者", 0},
    {"Viper RR", "毒蛇超跑", 30},
    {"Highway Patrol", "公路巡警", 60},
}};

// Rocker is skin 1 and Redneck is skin 34; inserting an entry renumbers those after it.
const std::array<SkinEntry, 34> kGarageSkins = {{
    {"Rocker", "摇滚歌手"},    {"Policeman", "警察"},
    {"SWAT", "特警"},          {"Sheriff", "警长"},
    {"Mountie", "骑警"},       {"Doctor", "医生"},
    {"Robber", "劫匪"},        {"Punk", "朋克"},
    {"Wife", "主妇"},          {"Showgirl", "舞女"},
    {"Pimp", "花花公子"},      {"Businessman", "商人"},
    {"Roadworker", "筑路工"},  {"Waitress", "女招待"},
    {"Firefighter", "消防员"}, {"Trucker", "卡车司机"},
    {"Hobo", "流浪汉"},        {"Beach Babe", "海滩女郎"},
    {"Streetman", "街头客"},   {"Cheerleader", "啦啦队员"},
    {"Grandma", "奶奶"},       {"Grandpa", "爷爷"},
    {"Nerd", "书呆子"},        {"Prisoner", "囚犯"},
    {"Racer", "赛车手"},       {"Runner", "跑步者"},
    {"Shopkeeper", "店主"},    {"Tourist", "游客"},
    {"Luchador", "摔跤手"},    {"Hippie", "嬉皮士"},
    {"Emo", "情绪摇滚"},       {"Clown", "小丑"},
    {"Footballer", "足球员"},  {"Redneck", "乡巴佬"},
}};

}  // namespace content
