/*
 * Supplies the complete Russian interface text as one INI-style block, with a section for the
 * group names, one for each window that has texts, and one for general messages.
 * RunFoundationStart passes it to EnsureFile, which stores it as Rus.lng in UTF-16, and only when
 * the language folder is empty. A changed or added text here therefore doesn't reach a folder that
 * already holds a pack. The same key name, such as Caption or btnCancelHint, occurs in several
 * sections with its own text, so a key is identified only together with its section.
 */
#include "foundation/DefaultFiles.h"

namespace zlv {

// The Russian pack written into an empty language folder. Lines are separated by "\n"; the
// writer ends each with CR LF. The delimiter is needed because the mode list holds `)"`.
// Each section stands once; keys added later close their section.
std::wstring_view RusPackText()
{
    // Everything between the delimiters is data, so a C++ comment placed inside would end up in
    // the language file. The text opens right after the parenthesis to avoid an empty first line,
    // and the last message has no line break after it. Marks such as %1 and @ are ordinary
    // characters here, and a changed translation has to keep them for the code that shows the
    // text. CountError and CountErrors are separate keys although their Russian wording is the
    // same. The returned view points at a literal, which lives as long as the program, so callers
    // needn't copy it to keep it valid.
    return LR"pack([Group]
0=Драйверы устройств
1=Системные обновления
2=Системные библиотеки
3=Антивирусы и безопасность
4=Архиваторы и упаковщики
5=Графика и дизайн
6=Дисковые утилиты
7=Интернет и сети
8=Мультимедиа
9=Обслуживание системы
10=Офисные приложения
11=Прочие утилиты

[FrmSource]
Caption=Папки и группы
chkCreateFolderGroup=Создать папки по названиям групп
chkGroup=изменить порядок и названия групп
lblGroupNames=Названия групп
lblGroupOrder=Положение группы в списке определяет порядок установки
lblSoftwareFolder=Папка для приложений
rbProgramm=В папке программы
rbRoot=В корне диска
btnAddHint=Добавить
btnInsertHint=Вставить
btnDeleteHint=Удалить
btnOkHint=OK
MsgNotFolderName=Название группы "%1" не может быть именем папки.

[FrmMain]
btnAllChkHint=Режим эксперта
btnEditorHint=Редактор
btnExitHint=Выход
btnExpandHint=Развернуть / свернуть всё
btnFilterHint=Фильтр
btnHelpHint=Информация
btnInstallHint=Установить
btnOptionsHint=Настройки
lblDelay=Автоматическая установка@начнется через
lblEndInstall=Установка завершена!
lblPointMsg=Создание точки восстановления!@Пожалуйста, подождите...
lblTitle=Автоматическая установка программ
pmAbout=О программе
pmAll=Все
pmCancel=Закрыть
pmCheckall=Отметить все
pmCommercial=Коммерческие
pmDefault=По умолчанию
pmAppdiscription=Окно информации
pmFreeware=Бесплатные
pmHelp=Справка
pmShareware=Условно-бесплатные
pmUnCheckall=Снять все отметки
pnlDelay=Автоматическая установка
pnlDiscription=Описание приложения
pnlEndInstall=Завершение установки
pnlResPoint=Создание образа системы
lblPreInstall=Инициализация установки!@Пожалуйста, подождите...
lblPostInstall=Завершение установки!@Пожалуйста, подождите...
pnlOfInstall=Выполнение задач
pmDefIcons=Значки по категориям
btnApplyHint=Установить сейчас
btnCancelHint=Отмена
btnLog=Журнал событий
ResultInstalled=установлено
ResultFailed=ошибка
ResultFailedCode=ошибка, код %1
ResultNotStarted=не удалось запустить
ResultTimedOut=превышено время ожидания
ResultRefused=отклонено: файл не совпадает с проверенным
ResultInterrupted=прервано
ResultNotReached=не выполнено
ResultInstalledVersion=установлена версия %1
ResultSummary=Успешно: %1, с ошибкой: %2, превышено время: %3, не выполнено: %4
ResultRestartPending=Требуется перезагрузка Windows
InstallerMissing=установщик не найден

[FrmSettings]
Caption=Настройки
btnApplyHint=Применить
btnCancelHint=Отмена
btnNextHint=Далее
btnPreviousHint=Назад
btndtPostInstallHint=Сценарий, выполняемый после установки программ
btndtPostInstallRBHint=Выбрать файл сценария
btndtPreInstallHint=Сценарий, выполняемый перед установкой программ
btndtPreInstallRBHint=Выбрать файл сценария
cbbCompleteInstall="закрыть программу","перезагрузить систему","выключить компьютер"
cbbProfileHint=Профиль со списком программ для установки
cbbTypeInstall="из профиля (по умолчанию)","свободный выбор (режим эксперта)","без файлов настроек (Pre/PostInstall)"
cbbTypeInstallHint=Как выбираются программы для установки
cbblLanguageHint=Требуется перезапуск программы
chkAutoLang=Автоопределение языка
chkFrmPosition=Окно в центре рабочего стола
chkPoint=Создать точку восстановления
chkPointHint=Создать точку восстановления системы перед установкой
chkVersionComparison=Сравнение версий
chkVersionComparisonHint=Предлагать только программы, версия которых новее установленной
lblAbout=Параметры интерфейса
lblAutoinstall=Автоустановка
lblCompleteInstall=По завершении установки
lblDefStyle=Стиль приложения
lblLanguage=Язык по умолчанию
lblMinVersion=Минимальная версия ОС
lblPauseInstall=Задержка перед установкой
lblPostInstall=После установки (PostInstall)
lblPreInstall=Перед установкой (PreInstall)
lblProfile=Профиль
lblSkipReboot=Число пропускаемых перезагрузок
lblTypeInstall=Режим установки
lblDelay=00 сек
MsgReplaceScript=В папке конфигурации уже есть другой "%1". Заменить его на "%2"?

[FrmInstall]
Caption=Пользователь
btnCancelHint=Отмена
lblFreeSpase=Свободно
lblNameInstall=Программа
lblOwerallProgress=Общий ход установки
lblTotalSpase=Всего
lblMain=Zelvarin — автоматическая установка приложений
UnitKb=Кб
UnitMb=Мб
UnitGb=Гб

[FrmEditor]
Caption=Редактор
btnExcludeCancelHint=Отмена
btnExcludeDeleteHint=Удалить
btnExcludeOkHint=OK
btnExitHint=Выход
btnNextHint=Далее
btnPreviousHint=Назад
btndtExcludeRBHint=Выбрать взаимоисключающие программы
btndtFileRBHint=Выбрать файл установки
btndtGUIDHint=Список GUID
btndtGUIDLBHint=Список GUID
btndtGUIDRBHint=Список GUID
btndtKeyAppHint=Список ключей тихой установки
btndtKeyAppRBHint=Список ключей тихой установки
btndtPostHint=Файл
btndtPostRBHint=Выбрать файл
btndtPreHint=Файл
btndtPreRBHint=Выбрать файл
btndtRequiresRBHint=Выбрать необходимые программы
cbbBitHint=Разрядность системы
cbbBit="Любая",x86,x64
cbbLicenseHint=Лицензия
cbbLicense="Бесплатная","Условно-беспл.","Коммерческая"
chkReboot=Перезагрузка ПК
chkRebootHint=После установки требуется перезагрузка
chkSelectedHint=Отмечено по умолчанию
chkShortcut=Создание ярлыков
chkShortcutHint=Создать ярлык на рабочем столе
chklstListFileHint=Модули в профиле
imgFileHint=Значок программы
lblBit=Разрядность
lblDiscription=Описание
lblExclude=Исключает установку
lblFile=Название в списке установки
lblGUID=GUID удаления
lblGroup=Группа
lblKeyApp=Ключ тихой установки
lblLicense=Лицензия
lblPostInstall=Файл PostInstall
lblPreInstall=Файл PreInstall
lblRequires=Требует установки
lblVersion=Версия
lblpnlExclude=Группа программ
lblpnlExcludeSelected=Выбранные
lblpnlGUID=GUID
lblpnlKey=Ключ тихой установки
lblpnlRequires=Требуется установка
lstLinkHint=Приложение в списке
lstModuleHint=Все модули
mmCreateZip=Создать ZIP-архив
mmEditiConfig=Правка файла конфигурации
mmExportaRegKey=Экспорт раздела реестра (UnInstall GUID)
mmModule=Модуль
mmModuleDelete=Удалить
mmModuleNew=Создать
mmModuleSave=Сохранить
mmModuleSaveAs=Сохранить как...
mmPfCreate=Конструктор
mmPfDelete=Удалить
mmPfNew=Создать
mmPfSave=Сохранить
mmPfSaveAs=Сохранить как...
mmProfile=Профиль
mmTools=Сервис
mmHelp=Справка
rbCopy=Копирование
rbCopyHint=Распаковать портативную программу из архива
rbInstall=Установка
rbInstallHint=Запустить установщик программы
udEditorPageHint=Страницы редактора
btnRequiresOkHint=OK
btnRequiresDeleteHint=Удалить
btnNewHint=Создать
btnSaveHint=Сохранить
btnSaveAsHint=Сохранить как...
btnDeleteHint=Удалить
btnRequiresCancelHint=Отмена
InputBoxOk=OK
InputBoxCancel=Отмена
Sha256Text=SHA-256 %1
MsgSaveChanges=Сохранить изменения в %1?
MsgNewModule=новый модуль
MsgFileNotFound=Файл не найден
MsgListReadAgain=Список модулей прочитан заново.
MsgEditorLayout=При сохранении модуль будет записан в формате редактора.
MsgNothingSaved=Ничего не сохранено.
MsgNotUtf16=Файл не в кодировке UTF-16; он прочитан в своей кодировке.
MsgNoSection=Файл не начинается с раздела [%1].
MsgLineCount=В файле %1 строк вместо 22.
MsgLineKey=Строка %1 должна содержать %2.
MsgNameEmpty=Модулю нужно имя.
MsgNameBlank=Имя %1 начинается или заканчивается пробелом.
MsgNameDot=Имя %1 заканчивается точкой.
MsgNameSemicolon=Имя %1 начинается с ";".
MsgNameCharacter=Имя %1 содержит символ, недопустимый в имени модуля: \ / : * ? " < > | [ ] ,
MsgNameDevice=Имя %1 — имя устройства Windows.
MsgOutsideSoftware=Установщик лежит вне папки приложений %1.@Модуль ищет его как %2; скопируйте его туда перед установкой.
MsgDroppedSections=У этих разделов профиля нет файла модуля. При сохранении профиль записывается из отмеченных модулей, без них:
MsgMoreSections=... и ещё %1
MsgSaveAnyway=Всё равно сохранить?
MsgNoChecked=Ничего не отмечено
MsgEmptyProfile=Профиль пуст
MsgCommandLine=Командная строка:
MsgNoHelpFile=Файл справки "%1" не найден.
InstallerKindLabel=Установщик: %1
InstallerKindUnknown=не распознан
MsgKindUnknownNoKey=Тип установщика %1 не распознан, и ключ тихой установки пуст
MsgKindNoKey=Ключ тихой установки для установщика %1 %2 пуст
MsgWizardWaits=: при автоматической установке он покажет мастер и будет ждать ответа.@OK сохраняет модуль как есть; «Отмена» возвращает к модулю.
mmCheckCatalogue=Проверка каталога
mmNewerInstallers=Новые версии установщиков

[FrmZip]
Caption=Создание ZIP-архива
btnExitHint=Выход
btnOkHint=Создать архив
chkSaveModule=Сохранить значок в папку модулей
lblZipSource=Файл программы
lblZipTarget=Папка для архива
MsgArchiveMade=Архив %1 создан.
MsgIconSaved=Значок программы сохранён как %1.

[FrmCheckCatalogue]
Caption=Проверка каталога
btnRefresh=Обновить
btnClose=Закрыть
ColSeverity=Важность
ColWhere=Где
ColWhat=Что не так
ColMend=Как исправить
SeverityError=ошибка
SeverityWarning=предупреждение
SeverityNote=замечание
CountError=Ошибок: %1
CountErrors=Ошибок: %1
CountWarning=предупреждений: %1
CountWarnings=предупреждений: %1
CountNote=замечаний: %1
CountNotes=замечаний: %1

[FrmNewerInstallers]
Caption=Новые версии установщиков
btnOk=OK
btnCancel=Отмена
btnClose=Закрыть
ColModule=Модуль
ColFiles=Старый файл -> новый файл
ColVersion=Новая версия
ColProfiles=Копий в профилях
ColNote=Не взят, потому что
MsgFound=Новых установщиков: %1
MsgWritten=Записано файлов: %1
MsgRewriteProfiles=Отмеченные модули скопированы в разделы профилей: %1.@Переписать и их?@@«Да»: файлы модулей и профили.@«Нет»: только файлы модулей.

[FrmAbout]
Caption=О программе Zelvarin
btnCancelHint=Закрыть
lblVer=версия 2.5.0.1
lblCopyright=© 2026 авторы Zelvarin
AboutText=Zelvarin устанавливает отмеченные вами приложения одно за другим, без единого щелчка.@@Отметьте нужное в списке и нажмите «Установить» или дождитесь, пока обратный отсчёт запустит установку сам.
HelpText=Отметьте в дереве приложения для установки: щелчок по флажку или клавиша пробела отмечает выбранное. Группы устанавливаются по порядку.@@Кнопка «Установить» начинает установку. Если задана задержка, обратный отсчёт запускает её сам; «Отмена» останавливает отсчёт.@@«Настройки» открывают параметры: профиль, режим установки, сценарии, действие по завершении, язык и автоматическую установку.@@Во время установки окно хода показывает устанавливаемое приложение; его кнопка «Отмена» (или Esc) останавливает установку после текущего приложения.@@Запустите программу с ключом /edit, чтобы править каталог и выполнять пробные установки.

[Message]
MinVerWindows=Эта программа не поддерживает версию Windows установленную на этом компьютере!
NoAdminPrivileges=Для установки нужны права Администратора!)pack";
}

} // namespace zlv
