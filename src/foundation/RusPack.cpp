#include "foundation/DefaultFiles.h"

namespace zlv {

// The Russian pack written into an empty language folder. Lines are separated by "\n"; the
// writer ends each with CR LF. The delimiter is needed because the mode list holds `)"`.
// Keys added later come after the first packs' lines, in sections of the same names that
// continue the earlier ones, so that those lines stay as they were.
std::wstring_view RusPackText()
{
    return LR"pack([Group]
0=Драйверы устройств
2=Системные обновления
1=Системные библиотеки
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

[FrmInstall]
Caption=Пользователь
btnCancelHint=Отмена
lblFreeSpase=Свободно
lblNameInstall=Программа
lblOwerallProgress=Общий ход установки
lblTotalSpase=Всего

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
cbbLicenseHint=Лицензия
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
InstallerKindLabel=Установщик: %1
InstallerKindUnknown=не распознан

[FrmZip]
Caption=Создание ZIP-архива
btnExitHint=Выход
btnOkHint=Создать архив
chkSaveModule=Сохранить значок в папку модулей
lblZipSource=Файл программы
lblZipTarget=Папка для архива

[FrmAbout]
btnCancelHint=Закрыть

[Message]
MinVerWindows=Эта программа не поддерживает версию Windows установленную на этом компьютере!
NoAdminPrivileges=Для установки нужны права Администратора!

[FrmMain]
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

[FrmSettings]
lblDelay=00 сек

[FrmInstall]
lblMain=Zelvarin — автоматическая установка приложений

[FrmAbout]
lblVer=версия 2.5.0.1
lblCopyright=© 2026 авторы Zelvarin

[FrmSource]
btnAddHint=Добавить
btnInsertHint=Вставить
btnDeleteHint=Удалить
btnOkHint=OK)pack";
}

} // namespace zlv
